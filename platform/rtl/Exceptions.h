#pragma once
// The class library's exception hierarchy. Messages are 8-bit (Windows-1251) texts; what() gives
// the same text in UTF-8 for the terminal.
#include <exception>
#include <initializer_list>
#include <string>

#include "platform/rtl/Format.h"
#include "platform/rtl/RtlTypes.h"

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message = AnsiString()) : message_(std::move(message)) {}
  // CreateFmt: the message is Format(fmt, args).
  Exception(std::string_view fmt, std::initializer_list<TVarRec> args) : message_(Format(fmt, args)) {}
  Exception(const Exception& other) : std::exception(other), message_(other.message_) {}
  Exception& operator=(const Exception& other) {
    message_ = other.message_;
    utf8_.clear();
    return *this;
  }
  ~Exception() override = default;

  const AnsiString& Message() const { return message_; }
  void SetMessage(AnsiString message) {
    message_ = std::move(message);
    utf8_.clear();
  }
  virtual const char* ClassName() const { return "Exception"; }
  const char* what() const noexcept override;

 private:
  AnsiString message_;
  mutable std::string utf8_;
};

#define RK4T_DECLARE_EXCEPTION(Name, Base)                        \
  class Name : public Base {                                      \
   public:                                                        \
    using Base::Base;                                             \
    const char* ClassName() const override { return #Name; }      \
  }

RK4T_DECLARE_EXCEPTION(EAbort, Exception);
// A call of an operation that a base class leaves to its descendants ("Abstract Error").
RK4T_DECLARE_EXCEPTION(EAbstractError, Exception);
RK4T_DECLARE_EXCEPTION(EConvertError, Exception);
RK4T_DECLARE_EXCEPTION(EListError, Exception);
RK4T_DECLARE_EXCEPTION(EStringListError, Exception);
RK4T_DECLARE_EXCEPTION(EInvalidOperation, Exception);
RK4T_DECLARE_EXCEPTION(EInvalidCast, Exception);
RK4T_DECLARE_EXCEPTION(EInvalidArgument, Exception);
RK4T_DECLARE_EXCEPTION(EOutOfResources, Exception);
RK4T_DECLARE_EXCEPTION(EAssertionFailed, Exception);
RK4T_DECLARE_EXCEPTION(EComponentError, Exception);
RK4T_DECLARE_EXCEPTION(EMathError, Exception);
RK4T_DECLARE_EXCEPTION(EZeroDivide, EMathError);
RK4T_DECLARE_EXCEPTION(EOverflow, EMathError);
// A stream or file that failed; ErrorCode is the errno behind it where there was one, else 0.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
  EStreamError(AnsiString message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
  const char* ClassName() const override { return "EStreamError"; }
  int ErrorCode = 0;
};
RK4T_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
RK4T_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
RK4T_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
RK4T_DECLARE_EXCEPTION(EFilerError, EStreamError);
RK4T_DECLARE_EXCEPTION(EReadError, EFilerError);
RK4T_DECLARE_EXCEPTION(EWriteError, EFilerError);
RK4T_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
RK4T_DECLARE_EXCEPTION(EResNotFound, Exception);
RK4T_DECLARE_EXCEPTION(ERegistryException, Exception);
RK4T_DECLARE_EXCEPTION(EIniFileException, Exception);

// An I/O failure of the file routines, with the errno that caused it.
class EInOutError : public Exception {
 public:
  EInOutError(AnsiString message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
  const char* ClassName() const override { return "EInOutError"; }
  int ErrorCode;
};

// An operating-system call that failed, with its errno.
class EOSError : public Exception {
 public:
  EOSError(AnsiString message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
  const char* ClassName() const override { return "EOSError"; }
  int ErrorCode;
};

// Raises EAbort, the silent exception that unwinds an operation without a message.
[[noreturn]] void Abort();

// Raises EAssertionFailed "Assertion failure (Source, line Line)", the class library's failed Assert.
[[noreturn]] void AssertionFailure(std::string_view Source, int Line);
