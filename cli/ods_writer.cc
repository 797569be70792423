// ods: the OpenDocument zip written through minizip. The mimetype comes first and stored, as
// the format asks, so that programs recognise the file by its first bytes; content.xml is
// compressed as it streams.
#include <minizip/zip.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "files/card_record.hh"
#include "files/scratch_file.hh"
#include "cli/cli_error.hh"
#include "cli/columns.hh"
#include "cli/workbook_writer.hh"
#include "text/cp437.hh"

namespace bukiva::cli {
namespace {

// Builds a spreadsheet as an OpenDocument zip in a scratch file and copies it to the output at the
// end. The constructor writes the small fixed entries, then opens content.xml and leaves it open.
// Row collects cells in xml_, which is passed on to the zip when it reaches kBlock; Finish adds
// the closing tags, closes entry and archive and then reads the scratch file back. Finish
// therefore comes once, after the last Row. Styles, sheet name and column order are repeated
// across the XML parts and have to agree.
constexpr std::string_view kOdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// Shared by the documents of OdsDocument and by content.xml. It starts with a blank because it is
// appended directly to the element name.
constexpr std::string_view kOdsNamespaces =
    R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
    R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
    R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
    R"( xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0")"
    R"( xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0")"
    R"( xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0")";

// Lists the entries that the constructor writes besides mimetype and the manifest itself; a
// further entry needs its line here. The media type of "/" has to equal kOdsMimeType.
constexpr std::string_view kOdsManifest =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    "\n"
    R"(<manifest:manifest)"
    R"( xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0")"
    R"( manifest:version="1.2">)"
    R"(<manifest:file-entry manifest:full-path="/" manifest:version="1.2")"
    R"( manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
    R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
    R"(<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>)"
    R"(<manifest:file-entry manifest:full-path="settings.xml" manifest:media-type="text/xml"/>)"
    R"(</manifest:manifest>)"
    "\n";

std::string OdsDocument(std::string_view element, std::string_view body) {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  xml += "\n<office:";
  xml += element;
  xml += kOdsNamespaces;
  xml += R"( office:version="1.2">)";
  xml += body;
  xml += "</office:";
  xml += element;
  xml += ">\n";
  return xml;
}

// The text format goes among the common styles, where every reader looks for it.
std::string OdsStyles() {
  // The name N100 is what the cell styles in OdsContentStart refer to.
  return OdsDocument("document-styles",
                     R"(<office:styles><number:text-style style:name="N100">)"
                     R"(<number:text-content/></number:text-style>)"
                     R"(<style:default-style style:family="table-cell">)"
                     R"(<style:text-properties fo:font-size="10pt"/></style:default-style>)"
                     R"(</office:styles>)");
}

// The first row frozen: the view settings that spreadsheet programs read for a split.
std::string OdsSettings() {
  std::string body =
      R"(<office:settings><config:config-item-set config:name="ooo:view-settings">)"
      R"(<config:config-item-map-indexed config:name="Views"><config:config-item-map-entry>)"
      R"(<config:config-item config:name="ViewId" config:type="string">view1</config:config-item>)"
      R"(<config:config-item-map-named config:name="Tables">)"
      R"(<config:config-item-map-entry config:name=")";
  // View settings are tied to a sheet by its name, so this must be the table name written in
  // OdsContentStart. It is not escaped in either place and may hold no XML specials.
  body += kSheetName;
  body += R"(">)";
  const auto item = [&body](std::string_view name, std::string_view type, std::string_view value) {
    body += R"(<config:config-item config:name=")";
    body += name;
    body += R"(" config:type=")";
    body += type;
    body += R"(">)";
    body += value;
    body += "</config:config-item>";
  };
  // Both modes 2, as spreadsheet programs write a frozen pane (a split at column 0 freezes
  // no column); some readers take the freeze only so.
  item("HorizontalSplitMode", "short", "2");
  item("VerticalSplitMode", "short", "2");
  item("HorizontalSplitPosition", "int", "0");
  // One row, the header, lies above the split. Rows count from 0, so PositionBottom 1 lets the
  // lower pane begin with the first card.
  item("VerticalSplitPosition", "int", "1");
  item("ActiveSplitRange", "short", "2");
  item("PositionLeft", "int", "0");
  item("PositionRight", "int", "0");
  item("PositionTop", "int", "0");
  item("PositionBottom", "int", "1");
  body +=
      "</config:config-item-map-entry></config:config-item-map-named>"
      "</config:config-item-map-entry></config:config-item-map-indexed>"
      "</config:config-item-set></office:settings>";
  return OdsDocument("document-settings", body);
}

// Everything of content.xml before the first card: the styles (text format, bold header,
// column widths), the columns and the header row.
std::string OdsContentStart() {
  // Leaves body, spreadsheet and table open; kOdsContentEnd closes them in reverse order. A new
  // element opened here and not closed needs its end tag there.
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  xml += "\n<office:document-content";
  xml += kOdsNamespaces;
  xml += R"( office:version="1.2"><office:automatic-styles>)";
  // ce1 is the style that Row gives its text cells, ce2 the bold one of the header. Both take
  // their number format from styles.xml.
  xml +=
      R"(<style:style style:name="ce1" style:family="table-cell" style:data-style-name="N100"/>)";
  xml += R"(<style:style style:name="ce2" style:family="table-cell" style:data-style-name="N100">)"
         R"(<style:text-properties fo:font-weight="bold" style:font-weight-asian="bold")"
         R"( style:font-weight-complex="bold"/></style:style>)";
  // Gives column n the style co followed by n, which the column loop further down refers to by the
  // same number. A ColumnWidth of 20 gives 0.2 * 20 + 0.3, written as 4.30cm.
  for (int column = 0; column < kColumnCount; ++column) {
    // A character of the default 10 pt font is about 0.2 cm wide; a little room either side.
    const double cm = 0.2 * ColumnWidth(column) + 0.3;
    char width[16];
    std::snprintf(width, sizeof width, "%.2fcm", cm);
    xml += R"(<style:style style:name="co)" + std::to_string(column) +
           R"(" style:family="table-column"><style:table-column-properties style:column-width=")" +
           width + R"("/></style:style>)";
  }
  xml += R"(</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=")";
  xml += kSheetName;
  xml += R"(">)";
  for (int column = 0; column < kColumnCount; ++column) {
    xml += R"(<table:table-column table:style-name="co)" + std::to_string(column) +
           R"(" table:default-cell-style-name="ce1"/>)";
  }
  xml += "<table:table-header-rows><table:table-row>";
  // The names have to come in the order in which Row writes its cells: card number, mark, then the
  // fields. They are inserted unescaped.
  for (const std::string_view name : ColumnNames()) {
    xml += R"(<table:table-cell table:style-name="ce2" office:value-type="string"><text:p>)";
    xml += name;
    xml += "</text:p></table:table-cell>";
  }
  xml += "</table:table-row></table:table-header-rows>\n";
  return xml;
}

constexpr std::string_view kOdsContentEnd =
    "</table:table></office:spreadsheet></office:body></office:document-content>\n";

// A code page 437 text as the content of a text:p: UTF-8, the XML specials escaped, and
// blanks that the format would otherwise fold (at either end, or more than one) as text:s.
void AppendOdfText(std::string& out, std::string_view cp437) {
  // Steps over a whole run of blanks at once and over other characters one byte at a time.
  for (size_t i = 0; i < cp437.size();) {
    const char c = cp437[i];
    if (c == ' ') {
      size_t run = 1;
      while (i + run < cp437.size() && cp437[i + run] == ' ') ++run;
      size_t folded = run;
      // Between two other characters the first blank can stay a plain one, and text:s stands for
      // the rest: three blanks become one blank and a text:s with count 2, a single one needs no
      // text:s. At either end of the text a plain blank would be dropped, so there the whole run
      // goes into text:s.
      if (i > 0 && i + run < cp437.size()) {
        out += ' ';
        --folded;
      }
      if (folded == 1) out += "<text:s/>";
      if (folded > 1) out += R"(<text:s text:c=")" + std::to_string(folded) + R"("/>)";
      i += run;
      continue;
    }
    // Quotes need no escape, as the text is used as element content and not in an attribute.
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        // Code page 437 has one byte per character, so converting byte by byte cannot split one.
        AppendAsUtf8(out, std::string_view(&c, 1));
    }
    ++i;
  }
}

class OdsWriter : public WorkbookWriter {
 public:
  OdsWriter() : scratch_("bukiva-ods") {
    zip_ = zipOpen(scratch_.name().c_str(), APPEND_STATUS_CREATE);
    if (zip_ == nullptr) throw CliError("ods: Datei nicht angelegt");
    Entry("mimetype", kOdsMimeType, 0);
    Entry("META-INF/manifest.xml", kOdsManifest, Z_DEFAULT_COMPRESSION);
    Entry("styles.xml", OdsStyles(), Z_DEFAULT_COMPRESSION);
    Entry("settings.xml", OdsSettings(), Z_DEFAULT_COMPRESSION);
    // minizip has one entry open at a time, so content.xml comes last and stays open until Finish.
    // The fast level suits it because it grows with the number of cards.
    Open("content.xml", Z_BEST_SPEED);
    xml_ = OdsContentStart();
  }

  // Closes the archive of a writer that was dropped before Finish got that far. The result is
  // ignored, since a destructor should not throw; scratch_ still exists here because members are
  // destroyed after this body.
  ~OdsWriter() override {
    if (zip_ != nullptr) zipClose(zip_, nullptr);
  }

  void Row(const CardView& card) override {
    xml_ += "<table:table-row>";
    AppendNumber(card.number);
    AppendNumber(card.marked ? 1 : 0);
    // Every cell names its text style itself: not every reader applies a column's default
    // style. A run of empty cells is one element.
    int empty = 0;
    // Runs one step past the last field, with an empty text, to write out a run of empty cells at
    // the end of the row. If only field 2 is filled, the row gets a cell repeated twice, the text
    // cell and then a cell repeated kFieldCount - 3 times.
    for (int field = 0; field <= kFieldCount; ++field) {
      const std::string_view text = field < kFieldCount ? FieldInSlot(card.slot, field) : "";
      if (text.empty() && field < kFieldCount) {
        ++empty;
        continue;
      }
      if (empty == 1) xml_ += R"(<table:table-cell table:style-name="ce1"/>)";
      if (empty > 1) {
        xml_ += R"(<table:table-cell table:style-name="ce1" table:number-columns-repeated=")" +
                std::to_string(empty) + R"("/>)";
      }
      empty = 0;
      if (field == kFieldCount) break;
      xml_ += R"(<table:table-cell table:style-name="ce1" office:value-type="string"><text:p>)";
      AppendOdfText(xml_, text);
      xml_ += "</text:p></table:table-cell>";
    }
    xml_ += "</table:table-row>\n";
    // Keeps memory at about one block plus a row, however many cards come. The header from the
    // constructor waits in xml_ until the first write.
    if (xml_.size() >= kBlock) WriteXml();
  }

  // Without any Row before it the result is a sheet with just the header.
  void Finish(BlockOutput& out) override {
    xml_ += kOdsContentEnd;
    WriteXml();
    Check(zipCloseFileInZip(zip_));
    // zipClose releases the handle even when it reports an error. Clearing zip_ first keeps the
    // destructor from closing it a second time if Check throws.
    zipFile zip = zip_;
    zip_ = nullptr;
    Check(zipClose(zip, nullptr));
    // Reading has to wait for zipClose, which writes the zip's central directory at the end of the
    // file.
    scratch_.ReadInBlocks(kBlock, [&out](std::string_view block) { out.Put(block); });
    out.Flush();
  }

 private:
  static constexpr size_t kBlock = 1 << 20;

  void Check(int status) const {
    if (status != ZIP_OK) throw CliError("ods: Schreiben fehlgeschlagen (" + scratch_.name() + ")");
  }

  // Starts an entry stamped with the local time; the entry before it must be closed.
  void Open(const char* name, int level) {
    zip_fileinfo info{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date.tm_sec = local.tm_sec;
    info.tmz_date.tm_min = local.tm_min;
    info.tmz_date.tm_hour = local.tm_hour;
    info.tmz_date.tm_mday = local.tm_mday;
    info.tmz_date.tm_mon = local.tm_mon;
    // minizip wants the full year, while std::tm counts from 1900: 124 becomes 2024. Months count
    // from 0 in both and are passed on unchanged.
    info.tmz_date.tm_year = local.tm_year + 1900;
    // Level 0 selects method 0, which stores the bytes uncompressed; other levels deflate.
    Check(zipOpenNewFileInZip(zip_, name, &info, nullptr, 0, nullptr, 0, nullptr,
                              level == 0 ? 0 : Z_DEFLATED, level));
  }

  // Writes an entry whose data is complete in memory and closes it, so that the next Open can
  // follow.
  void Entry(const char* name, std::string_view data, int level) {
    Open(name, level);
    Check(zipWriteInFileInZip(zip_, data.data(), static_cast<unsigned>(data.size())));
    Check(zipCloseFileInZip(zip_));
  }

  // Needs content.xml to be open. The size fits into unsigned because xml_ is emptied soon after
  // it passes kBlock.
  void WriteXml() {
    Check(zipWriteInFileInZip(zip_, xml_.data(), static_cast<unsigned>(xml_.size())));
    xml_.clear();
  }

  // The attribute holds the value that programs calculate with, the paragraph the text shown for
  // it. Digits and a minus sign need no escaping.
  void AppendNumber(int32_t value) {
    const std::string text = std::to_string(value);
    xml_ += R"(<table:table-cell office:value-type="float" office:value=")" + text +
            R"("><text:p>)" + text + "</text:p></table:table-cell>";
  }

  ScratchFile scratch_;
  // Not null while the archive is open and still has to be closed by this object.
  zipFile zip_ = nullptr;
  // Part of content.xml that has not yet been handed to the zip.
  std::string xml_;
};

}  // namespace

std::unique_ptr<WorkbookWriter> MakeOdsWriter() { return std::make_unique<OdsWriter>(); }

}  // namespace bukiva::cli
