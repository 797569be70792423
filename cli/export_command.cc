// export: every card (or the marked ones) in one of the exchange formats.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "files/catalogue_files.hh"
#include "files/catalogue_lock.hh"
#include "cli/catalogue_access.hh"
#include "cli/cli_error.hh"
#include "cli/commands.hh"
#include "cli/output.hh"
#include "cli/table_writer.hh"

namespace bukiva::cli {

OutputFile::OutputFile(const std::string& name) {
  if (name == "-") {
    shown_ = "Standardausgabe";
    return;
  }
  shown_ = name;
  // Not cut yet: the name might be one of the catalogue's own files (StartBeside).
  fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  const bool created = fd_ >= 0;
  if (!created && errno == EEXIST) fd_ = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd_ < 0) throw CliError(name + ": " + ErrnoReason(errno));
  if (!created) return;
  if (name.front() == '/') {
    path_ = name;
  } else if (char* cwd = ::getcwd(nullptr, 0)) {
    path_ = std::string(cwd) + "/" + name;
    std::free(cwd);
  }
}

void OutputFile::StartBeside(const std::string& card_file) {
  if (fd_ == 1) return;
  struct stat out;
  if (::fstat(fd_, &out) != 0) throw CliError(shown_ + ": " + ErrnoReason(errno));
  const CatalogueFiles files = CatalogueFiles::Of(card_file);
  for (const std::string& name : {files.card, files.count, files.mark}) {
    struct stat st;
    if (::stat(ResolveFileName(name).c_str(), &st) == 0 && st.st_dev == out.st_dev &&
        st.st_ino == out.st_ino) {
      throw CliError(shown_ + ": ist eine Datei der Kartei selbst; nichts geschrieben");
    }
  }
  if (S_ISREG(out.st_mode) && ::ftruncate(fd_, 0) != 0) {
    throw CliError(shown_ + ": " + ErrnoReason(errno));
  }
}

OutputFile::~OutputFile() {
  if (fd_ == 1 || committed_) return;
  ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

void OutputFile::Commit() {
  if (fd_ == 1) return;
  committed_ = true;
  if (::close(fd_) != 0) throw CliError(shown_ + ": " + ErrnoReason(errno));
}

int RunExport(const ExportOptions& options) {
  const std::optional<Format> format = FormatByName(options.format);
  if (!format || *format == Format::kText) {
    throw CliError("Unbekanntes Format \"" + options.format +
                   "\" (csv, tsv, json, jsonl oder bibtex)");
  }
  OutputFile file(options.output);
  const std::string card_file = EnterCatalogueDirectory(options.catalogue);
  const CatalogueLock lock = LockCatalogue(card_file, options.catalogue, LockKind::Shared);
  CatalogueScan scan(card_file, options.catalogue);
  file.StartBeside(card_file);

  WriterOptions writer_options;
  writer_options.delimiter = options.delimiter;
  writer_options.bom = options.bom;
  const auto writer = MakeWriter(*format, writer_options);
  BlockOutput out(file.fd(), file.shown_name());
  writer->Begin(out.buffer());
  bool any = false;
  scan.ForEach([&](const CardView& card) {
    if (options.marked && !card.marked) return;
    if (any) out.buffer() += writer->Separator();
    writer->Row(out.buffer(), card);
    any = true;
    out.Ready();
  });
  writer->End(out.buffer(), any);
  out.Flush();
  file.Commit();
  return 0;
}

}  // namespace bukiva::cli
