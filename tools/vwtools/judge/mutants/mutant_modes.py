"""The ways mutants judges a program, in the order it tries them: each
mode only sees the mutants that every mode before it accepted.

  address space  the stated memory limit also as the address-space limit
                 (RLIMIT_AS), the stack limit as large: the memory model of
                 judges that cap virtual memory; a program's stack layer then
                 sizes its stack to its need, and a reservation it never
                 touches still counts;
  8 MiB stack    no address-space limit, an 8 MiB stack limit (the usual
                 default of a shell): the stack layer must move a deep
                 recursion off the main thread there; the heap is capped at
                 DATA_FACTOR times the memory limit (RLIMIT_DATA) so that a
                 mutant that allocates without end fails instead of taking
                 the machine's memory;
  sanitizer      a second build with AddressSanitizer and UBSan, every
                 report fatal (-fno-sanitize-recover=all), so that a read
                 past an array or an overflow that changes no answer in the
                 plain build still kills; sanitizers are slow and map shadow
                 memory, so this mode has SANITIZER_TIME times the time
                 limit, SANITIZER_MEMORY times the memory limit, no
                 address-space or heap limit, and the process ends itself
                 (hard_rss_limit_mb) once its resident memory passes that
                 relaxed limit.
The plain build is g++ PLAIN_FLAGS (judge's flags at -O1: most mutants die
on the first test, so the compiler's time counts most); the sanitizer build
cannot be static.  Pure data and one small source file; verified by
tests/mutants (mutants.modes).
"""

from dataclasses import dataclass

from ... import problems
from ..run.compile import CXX_FLAGS
from ..run.judging import RunLimits

PLAIN_FLAGS = ["-O1"] + [f for f in CXX_FLAGS if not f.startswith("-O")]
SANITIZER_FLAGS = ["-O1", "-std=c++20", "-fsanitize=address,undefined", "-fno-sanitize-recover=all",
                   "-fno-omit-frame-pointer"]
DATA_FACTOR = 4
SMALL_STACK_MIB = 8
SANITIZER_TIME = 5
SANITIZER_MEMORY = 4
# Leaks are not reported: a program may end with its memory still held,
# which changes no answer and which no judge counts.
_SANITIZER_OPTIONS = """\
extern "C" const char* __asan_default_options() {{ return "detect_leaks=0:hard_rss_limit_mb={rss}"; }}
extern "C" const char* __ubsan_default_options() {{ return "print_stacktrace=1"; }}
"""


@dataclass(frozen=True)
class Mode:
    name: str
    limits: RunLimits
    sanitizer: bool = False


def modes(task):
    """The three modes of a task, in the order they are tried."""
    stated = problems.limits(task)
    t, m = stated.time_s, stated.memory_mib
    return [Mode("address space", RunLimits(t, m, True, m)),
            Mode("8 MiB stack", RunLimits(t, m, False, SMALL_STACK_MIB, data_mib=m * DATA_FACTOR)),
            Mode("sanitizer", RunLimits(t * SANITIZER_TIME, m * SANITIZER_MEMORY, False, m), True)]


def sanitizer_options(mode):
    """The source, compiled into the sanitizer build, that sets its options."""
    return _SANITIZER_OPTIONS.format(rss=int(mode.limits.memory_mib))


def describe(task):
    """The modes of a task in one sentence, for the report."""
    parts = []
    for mode in modes(task):
        lim = mode.limits
        parts.append(f"{mode.name} ({lim.time_s:g} s, {lim.memory_mib:g} MiB"
                     f"{', as address space' if lim.address_space else ''}, stack {lim.stack_mib:g} MiB"
                     f"{f', heap capped at {lim.data_mib:g} MiB' if lim.data_mib else ''})")
    return ", then ".join(parts)
