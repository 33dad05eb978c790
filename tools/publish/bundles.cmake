# The upload files: one source file per program, made by tools/publish/bundle into
# bundles/ of the build tree (validators/ and testlib/ for the tools, below).  A program is bundled when its target carries
# UPLOAD_SUMMARY (what it is, one sentence); a library in its link closure may
# carry UPLOAD_TASK (the task it serves), which goes before the summary.  The
# translation units come from the targets themselves, libraries before the
# programs that link them, so the bundle holds what the build compiles.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  message(STATUS "Python 3 not found: no bundles target (the upload files)")
  return()
endif()

# Appends to out_sources the sources of target and of everything it links,
# dependencies first, each target once; out_task gets the first UPLOAD_TASK.
function(bundle_closure target)
  get_property(seen GLOBAL PROPERTY bundle_seen)
  if(target IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY bundle_seen ${target})
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  if(imported)
    return()
  endif()
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  foreach(lib IN LISTS links)
    if(TARGET ${lib})
      bundle_closure(${lib})
    endif()
  endforeach()
  get_target_property(task ${target} UPLOAD_TASK)
  if(task)
    get_property(have GLOBAL PROPERTY bundle_task)
    if(NOT have)
      set_property(GLOBAL PROPERTY bundle_task "${task}")
    endif()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    if(src MATCHES "\\.(cpp|cc|cxx)$")
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE src)
      set_property(GLOBAL APPEND PROPERTY bundle_sources ${src})
    endif()
  endforeach()
endfunction()

# Every target of the source tree, folder by folder.
function(bundle_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    bundle_all_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# bundle_target(TARGET SUMMARY DIR [NAME BUILD_TARGET] [DEFINES NAME=VALUE...]):
# a target bundle_TARGET (or BUILD_TARGET) that writes DIR/TARGET.cpp from the
# sources of TARGET and of everything it links, with the macros of DEFINES
# defined at its top.
function(bundle_target program summary dir)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "NAME" "DEFINES")
  if(NOT arg_NAME)
    set(arg_NAME bundle_${program})
  endif()
  set(defines)
  foreach(d IN LISTS arg_DEFINES)
    list(APPEND defines -D ${d})
  endforeach()
  set_property(GLOBAL PROPERTY bundle_seen)
  set_property(GLOBAL PROPERTY bundle_sources)
  set_property(GLOBAL PROPERTY bundle_task)
  bundle_closure(${program})
  get_property(sources GLOBAL PROPERTY bundle_sources)
  get_property(task GLOBAL PROPERTY bundle_task)
  if(task)
    set(summary "${task} ${summary}")
  endif()
  if(summary MATCHES ";")
    message(FATAL_ERROR "${program}: no ';' in UPLOAD_SUMMARY or UPLOAD_TASK (it would split the text)")
  endif()
  set(out ${dir}/${program}.cpp)
  set(includes "$<TARGET_PROPERTY:${program},INCLUDE_DIRECTORIES>")
  # Run at every build of the target: the header names the commit, which can
  # change while the sources do not.  The file is rewritten only when its
  # bytes change.
  add_custom_target(${arg_NAME}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/publish/bundle
            --name ${program} --summary "${summary}" --root ${PROJECT_SOURCE_DIR}
            --made ${CMAKE_BINARY_DIR}/generated
            "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>" ${defines}
            -o ${out} ${sources}
    BYPRODUCTS ${out}
    COMMENT "Bundling ${program} into ${out}"
    COMMAND_EXPAND_LISTS VERBATIM)
  # The headers the build writes (--made) exist before any bundle reads them.
  add_dependencies(${arg_NAME} problem_params_header)
endfunction()

# A target with UPLOAD_SUMMARY is a program: its one file goes to bundles/.
# One with VALIDATOR_SUMMARY (the validator and the checker) goes to
# validators/, for the validator programs of the problem packages.
bundle_all_targets(${PROJECT_SOURCE_DIR} all_targets)
add_custom_target(bundles ALL)
add_custom_target(validators ALL)
set(bundled_programs)
foreach(t IN LISTS all_targets)
  foreach(kind IN ITEMS UPLOAD VALIDATOR)
    get_target_property(summary ${t} ${kind}_SUMMARY)
    if(NOT summary)
      continue()
    endif()
    if(kind STREQUAL UPLOAD)
      bundle_target(${t} "${summary}" ${CMAKE_BINARY_DIR}/bundles)
      add_dependencies(bundles bundle_${t})
      list(APPEND bundled_programs ${t})
    else()
      bundle_target(${t} "${summary}" ${CMAKE_BINARY_DIR}/validators)
      add_dependencies(validators bundle_${t})
    endif()
  endforeach()
endforeach()
set_property(GLOBAL PROPERTY BUNDLED_PROGRAMS ${bundled_programs})

# The upload files for systems of the testlib conventions, one folder per
# problem: testlib/PROBLEM/TARGET.cpp for each entry PROBLEM or PROBLEM=TASK
# of a target's TESTLIB_PROBLEMS; with a TASK, the copy is made with
# FIXED_TASK defined as that task (query or split), so that it needs no
# argument to say it.  The summary is TESTLIB_SUMMARY, else VALIDATOR_SUMMARY.
# TESTLIB_UPLOADS lists them as PROBLEM/TARGET/TASK (TASK - when none), for
# the checks of tests/bundles.
add_custom_target(testlib ALL)
set(testlib_uploads)
foreach(t IN LISTS all_targets)
  get_target_property(problems ${t} TESTLIB_PROBLEMS)
  if(NOT problems)
    continue()
  endif()
  get_target_property(summary ${t} TESTLIB_SUMMARY)
  if(NOT summary)
    get_target_property(summary ${t} VALIDATOR_SUMMARY)
  endif()
  foreach(entry IN LISTS problems)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 problem)
    set(task -)
    set(defines)
    set(about "This copy serves the problem ${problem} in a system of the testlib conventions")
    if(entry MATCHES "=")
      list(GET parts 1 task)
      set(defines DEFINES "FIXED_TASK=\"${task}\"")
      set(about "${about}, its task fixed to ${task}")
    endif()
    bundle_target(${t} "${summary} ${about}." ${CMAKE_BINARY_DIR}/testlib/${problem}
                  NAME testlib_${problem}_${t} ${defines})
    add_dependencies(testlib testlib_${problem}_${t})
    list(APPEND testlib_uploads ${problem}/${t}/${task})
  endforeach()
endforeach()
set_property(GLOBAL PROPERTY TESTLIB_UPLOADS ${testlib_uploads})
