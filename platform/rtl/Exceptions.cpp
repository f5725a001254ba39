/*
 * Converts exception messages for what() on first use and implements the two throwing helpers.
 */
#include "platform/rtl/Exceptions.h"

#include "platform/rtl/CodePage.h"

const char* Exception::what() const noexcept {
  // An exception leaving this noexcept function would terminate the program.
  try {
    if (utf8_.empty() && !message_.empty()) utf8_ = AnsiToOsName(message_);
  } catch (...) {
    return "Exception";
  }
  return utf8_.c_str();
}

void Abort() { throw EAbort("Operation aborted"); }

void AssertionFailure(std::string_view Source, int Line) {
  throw EAssertionFailed("Assertion failure (" + AnsiString(Source) + ", line " + std::to_string(Line) + ")");
}
