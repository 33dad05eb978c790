// The result file of a testlib checker: `checker IN OUT ANS RESULT_FILE
// [-appes]` writes its verdict there, in the form testlib itself writes.
//
//   plain   the message alone, with no verdict word and no line end
//   -appes  <?xml version="1.0" encoding="windows-1251"?><result outcome =
//           "OUTCOME">MESSAGE</result> and a line end, on one line; OUTCOME
//           accepted, wrong-answer, presentation-error or fail; in MESSAGE
//           & < > " are escaped and control bytes become '.'
//
// Costs nothing beyond the message.  Verified by tests/check, which reads
// both forms back for each verdict (and, where testlib is at hand, compares
// them with the ones testlib's own checker writes).
#pragma once

#include <cstdio>
#include <string>

namespace check {

// The outcome words of -appes, by testlib's exit status 0 to 3.
inline const char* appes_outcome(int status) {
  static const char* const outcome[] = {"accepted", "wrong-answer", "presentation-error", "fail"};
  return outcome[status];
}

// The message as the XML form holds it.
inline std::string xml_text(const std::string& message) {
  std::string s;
  for (unsigned char c : message) {
    if (c == '&') s += "&amp;";
    else if (c == '<') s += "&lt;";
    else if (c == '>') s += "&gt;";
    else if (c == '"') s += "&quot;";
    else if (c <= 31) s += '.';
    else s += static_cast<char>(c);
  }
  return s;
}

// Writes the verdict of testlib's exit status to path; false when the file
// cannot be written.
inline bool write_result_file(const std::string& path, bool appes, int status, const std::string& message) {
  std::FILE* f = std::fopen(path.c_str(), "w");  // text mode, as testlib opens it
  if (!f) return false;
  const std::string text =
      appes ? std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"") +
                  appes_outcome(status) + "\">" + xml_text(message) + "</result>\n"
            : message;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace check
