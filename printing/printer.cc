#include "printing/printer.hh"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"
#include "printing/quiet_write.hh"
#include "text/cp437.hh"

namespace bukiva {
namespace {

constexpr size_t kSendBytes = 64 * 1024;
constexpr unsigned kUsbPrinterMajor = 180;

// A parallel or USB printer port answers LPGETSTATUS; anything else (a file, a pipe, a tty)
// counts as ready once it is open.
bool PortReady(int fd) {
  int status = 0;
  if (::ioctl(fd, LPGETSTATUS, &status) != 0) return true;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return true;
  // Selected, no error line, paper present; a parallel port must also not be busy (its busy
  // bit reads 1 when the printer is free).
  const bool selected =
      (status & (LP_PSELECD | LP_PERRORP | LP_POUTPA)) == (LP_PSELECD | LP_PERRORP);
  if (major(st.st_rdev) == kUsbPrinterMajor) return selected;
  return selected && (status & LP_PBUSY) != 0;
}

}  // namespace

std::string DefaultPrinterTarget(const std::string& device) {
  if (::access(device.c_str(), F_OK) == 0) return device;
  if (CommandFound({"lp"})) return "|lp";
  return device;
}

std::string PrinterTargetFromEnvironment() {
  const char* value = std::getenv("BUKIVA_PRINTER");
  return value != nullptr && *value != '\0' ? std::string(value) : DefaultPrinterTarget("/dev/lp0");
}

std::string SpoolerText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 8);
  for (size_t i = 0; i < cp437.size(); ++i) {
    const auto c = static_cast<uint8_t>(cp437[i]);
    if (c == '\r' && i + 1 < cp437.size() && cp437[i + 1] == '\n') continue;
    if (c == '\n' || c == '\f' || c == '\r') {
      out += static_cast<char>(c);
    } else if (c < 0x80 && c >= 0x20) {
      out += static_cast<char>(c);
    } else {
      AppendUtf8(out, Cp437ToUnicode(c));
    }
  }
  return out;
}

Printer::Printer(std::string target) { SetTarget(std::move(target)); }

void Printer::SetTarget(std::string target) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  target_ = std::move(target);
  command_.clear();
  if (IsSpooler()) command_ = SplitCommandWords(std::string_view(target_).substr(1));
}

Printer::~Printer() {
  if (fd_ >= 0) ::close(fd_);
}

bool Printer::Ready() {
  if (IsSpooler()) return CommandFound(command_);
  if (fd_ < 0) {
    if (target_.empty()) return false;
    const std::string path = ResolveFileName(target_);
    struct stat st {};
    // A FIFO without a reader would block the open; with O_NONBLOCK it is simply not ready.
    const bool fifo = ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    // A file printer is created at its first job; a device path that is missing (no printer
    // port here) is not ready, and must not turn into a plain file in /dev.
    const bool device_path = path.rfind("/dev/", 0) == 0;
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | (device_path ? 0 : O_CREAT) |
                      (fifo ? O_NONBLOCK : 0);
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) return false;
    if (fifo) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    // Only a reader that can go away (a FIFO, a socket) raises SIGPIPE.
    struct stat opened {};
    may_break_ = ::fstat(fd_, &opened) != 0 || S_ISFIFO(opened.st_mode) ||
                 S_ISSOCK(opened.st_mode);
  }
  return PortReady(fd_);
}

void Printer::BeginJob(SpoolerWait* wait) {
  wait_ = wait;
  buffer_.clear();
  status_ = 0;
  job_failed_ = false;
  buffer_.reserve(kSendBytes + 1024);
  if (IsSpooler()) {
    if (const int err = spool_.Start(command_); err != 0) Fail(err);
  } else if (fd_ < 0 && !Ready()) {
    Fail(EIO);
  }
}

void Printer::WriteLine(std::string_view cp437) { WriteLine(cp437, {}); }

void Printer::WriteLine(std::string_view first, std::string_view second) {
  if (job_failed_) return;
  buffer_.append(first).append(second).append("\r\n");
  if (buffer_.size() >= kSendBytes) Flush();
}

void Printer::Flush() {
  if (job_failed_ || buffer_.empty()) return;
  Send(buffer_);
  buffer_.clear();
}

void Printer::EndOfSheet() { Flush(); }

void Printer::Send(std::string_view bytes) {
  const int err =
      IsSpooler() ? spool_.Write(SpoolerText(bytes), wait_)
                  : WriteAllQuietly(fd_, bytes, may_break_);
  if (err != 0) Fail(err);
}

void Printer::Fail(int err) {
  if (!job_failed_) status_ = RunTimeCodeFromErrno(err);
  job_failed_ = true;
  buffer_.clear();
  // A broken path is opened afresh at the next readiness check (a FIFO's new reader).
  if (!IsSpooler() && fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

int Printer::TakeStatus() {
  const int status = status_;
  status_ = 0;
  return status;
}

void Printer::EndJob() {
  Flush();
  if (IsSpooler() && spool_.Running()) {
    if (const int err = spool_.Finish(wait_); err != 0) Fail(err);
  }
  wait_ = nullptr;
}

void Printer::CutJobShort() {
  if (IsSpooler()) {
    buffer_.clear();
    spool_.Abandon();
  } else {
    Flush();
  }
  wait_ = nullptr;
}

}  // namespace bukiva
