/*
 * Writes the cards as one self-contained HTML page that sorts and filters itself in the browser.
 * Begin writes everything up to the open table body, Row adds one table row per card, and End
 * closes the table and appends the script, so they must be called in that order. Begin and Row
 * both walk kPageFields, which keeps heads, narrow-screen labels and cells in step. Two escapers
 * serve two encodings: AppendUtf8Escaped for the UTF-8 title, AppendHtmlEscaped for the code page
 * 437 card texts.
 */
#include "cli/html_writer.hh"

#include <array>
#include <charconv>
#include <string>

#include "files/card_record.hh"
#include "cli/columns.hh"

namespace bukiva::cli {
namespace {

// The columns of `list`; the subtitle goes under the title in the same cell.
constexpr std::array<int, 4> kPageFields = {kAuthor, kTitle, kYear, kLocation};

// The selectors depend on the markup below: Begin sets the ids, Row the classes z (card number)
// and u (subtitle). On a narrow screen td:empty hides a cell together with its label, which works
// only while Row writes nothing at all, not even a blank, into an empty cell.
constexpr std::string_view kPageStyle = R"(<style>
body{font-family:system-ui,sans-serif;margin:1em;color:#111;background:#fff;line-height:1.35}
h1{font-size:1.4em;margin:0 0 .6em}
#suche{font:inherit;padding:.4em;width:100%;max-width:30em;box-sizing:border-box}
#anzahl{margin-left:.5em;color:#555}
table{border-collapse:collapse;width:100%;margin-top:.8em}
th,td{text-align:left;vertical-align:top;padding:.3em .5em;border-bottom:1px solid #ccc}
th{background:#eee;position:sticky;top:0}
th button{font:inherit;font-weight:bold;color:inherit;border:0;background:none;padding:0;
cursor:pointer}
th[aria-sort=ascending] button::after{content:" \25B2"}
th[aria-sort=descending] button::after{content:" \25BC"}
td.z{text-align:right;white-space:nowrap}
.u{display:block;font-size:.9em;color:#555}
@media (max-width:40em){
body{margin:.5em}
thead tr{display:flex;flex-wrap:wrap;gap:.3em}
th{position:static;border:1px solid #aaa;border-radius:.3em}
tbody,tbody tr,tbody td{display:block}
tbody tr{border-bottom:1px solid #aaa;padding:.4em 0}
tbody td,tbody td.z{border:0;padding:.05em 0;text-align:left}
td:empty{display:none}
td::before{color:#555}
}
@media print{
#suche,#anzahl{display:none}
body{margin:0;font-size:10pt}
th{position:static;background:none;border-bottom:2px solid #000}
th button::after{content:none!important}
tr{break-inside:avoid}
}
</style>
)";

// Sorting keeps the German order with digits by value ("9" before "10"); the filter matches
// without regard to case and finds umlauts also written as ae, oe, ue.
constexpr std::string_view kPageScript = R"(<script>
(function () {
  var table = document.getElementById('karten'), body = table.tBodies[0];
  var heads = table.tHead.rows[0].cells, search = document.getElementById('suche');
  var count = document.getElementById('anzahl');
  var rows = Array.prototype.slice.call(body.rows), texts = null;
  var order = new Intl.Collator('de', {numeric: true});
  function fold(s) {
    return s.toLowerCase().replace(/ä/g, 'ae').replace(/ö/g, 'oe').replace(/ü/g, 'ue')
        .replace(/ß/g, 'ss');
  }
  function key(row, i) {
    var c = row.cells[i].firstChild;
    return c && c.nodeType === 3 ? c.nodeValue : '';
  }
  function filter() {
    var q = fold(search.value.trim()), shown = 0;
    if (!texts) texts = new Map(rows.map(function (r) { return [r, fold(r.textContent)]; }));
    rows.forEach(function (r) {
      r.hidden = q !== '' && texts.get(r).indexOf(q) < 0;
      if (!r.hidden) shown++;
    });
    count.textContent = (q ? shown + ' von ' : '') + rows.length + ' Karten';
  }
  function sort(i) {
    var dir = heads[i].getAttribute('aria-sort') === 'ascending' ? -1 : 1;
    for (var h = 0; h < heads.length; h++) heads[h].removeAttribute('aria-sort');
    heads[i].setAttribute('aria-sort', dir > 0 ? 'ascending' : 'descending');
    var keyed = rows.map(function (r) { return [key(r, i), r]; });
    keyed.sort(function (a, b) { return dir * order.compare(a[0], b[0]); });
    rows = keyed.map(function (k) { return k[1]; });
    var all = document.createDocumentFragment();
    rows.forEach(function (r) { all.appendChild(r); });
    body.appendChild(all);
  }
  Array.prototype.forEach.call(heads, function (th, i) {
    th.querySelector('button').addEventListener('click', function () { sort(i); });
  });
  search.addEventListener('input', filter);
  filter();
})();
</script>
)";

// Escapes both kinds of quote as well, so the result also fits a quoted attribute. Going byte by
// byte is sound for UTF-8: the bytes of a multi-byte character are all 0x80 or above and match
// none of the cases.
void AppendUtf8Escaped(std::string& out, std::string_view utf8) {
  for (const char c : utf8) {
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
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

class HtmlWriter : public RowWriter {
 public:
  explicit HtmlWriter(std::string title) : title_(std::move(title)) {}

  void Begin(std::string& out) override {
    out += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    // Whatever a value holds, the page loads nothing from elsewhere.
    out +=
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n<title>";
    // The title is UTF-8 already; AppendHtmlEscaped would take its bytes for code page 437 and
    // garble umlauts.
    AppendUtf8Escaped(out, title_);
    out += "</title>\n";
    out += kPageStyle;
    // On a narrow screen each card is a block of lines, each line named like its column.
    out += "<style>@media (max-width:40em){td:nth-child(1)::before{content:\"Nr \"}";
    // nth-child counts from 1 and the first cell is the card number, so field 0 belongs to cell 2.
    // The label goes unescaped into a CSS string and must therefore hold no quote or backslash.
    for (size_t i = 0; i < kPageFields.size(); ++i) {
      out += "td:nth-child(" + std::to_string(i + 2) + ")::before{content:\"";
      out += FieldLabel(kPageFields[i]);
      out += ": \"}";
    }
    out += "}</style>\n";
    out += "</head>\n<body>\n<h1>";
    AppendUtf8Escaped(out, title_);
    out +=
        "</h1>\n<p><input id=\"suche\" type=\"search\" placeholder=\"Suchen\" "
        "aria-label=\"Karten durchsuchen\"><span id=\"anzahl\"></span></p>\n";
    out += "<table id=\"karten\">\n<thead><tr>";
    // The heads must come in the order of the cells in Row: the script sorts by the index of the
    // clicked head and reads the cell at the same index.
    Head(out, "Nr");
    for (const int field : kPageFields) Head(out, FieldLabel(field));
    out += "</tr></thead>\n<tbody>\n";
  }

  void Row(std::string& out, const CardView& card) override {
    out += "<tr><td class=\"z\">";
    char number[16];
    out.append(number, std::to_chars(number, number + sizeof number, card.number).ptr);
    out += "</td>";
    for (const int field : kPageFields) {
      const std::string_view text = FieldInSlot(card.slot, field);
      const std::string_view subtitle =
          field == kTitle ? FieldInSlot(card.slot, kSubtitle) : std::string_view();
      // A title cell counts as empty only if the subtitle is missing too; otherwise a card with
      // just a subtitle would lose it.
      if (text.empty() && subtitle.empty()) {
        out += "<td></td>";
        continue;
      }
      out += "<td>";
      AppendHtmlEscaped(out, text);
      if (!subtitle.empty()) {
        // The script's sort key is the cell's first child if that is a text node, so the subtitle
        // in its own element does not affect sorting by title. The search reads the whole row's
        // text and does find it.
        out += "<span class=\"u\">";
        AppendHtmlEscaped(out, subtitle);
        out += "</span>";
      }
      out += "</td>";
    }
    out += "</tr>\n";
  }

  void End(std::string& out, bool any_rows) override {
    (void)any_rows;
    out += "</tbody>\n</table>\n";
    // The script looks up the table, the search box and the counter as soon as it runs, so it has
    // to follow them in the page.
    out += kPageScript;
    out += "</body>\n</html>\n";
  }

 private:
  // The script attaches its click handler to the button inside each head cell and would stop with
  // an error at a head without one. The label is written unescaped.
  static void Head(std::string& out, std::string_view label) {
    out += "<th scope=\"col\"><button type=\"button\">";
    out += label;
    out += "</button></th>";
  }
  std::string title_;
};

}  // namespace

std::unique_ptr<RowWriter> MakeHtmlWriter(std::string title) {
  return std::make_unique<HtmlWriter>(std::move(title));
}

// run marks the first byte not yet written. For "A&B" the loop writes "A" and "&amp;" at index 1
// and sets run to 2; the "B" follows after the loop.
void AppendHtmlEscaped(std::string& out, std::string_view cp437) {
  // Runs of plain ASCII go out in one piece; the rest through the UTF-8 conversion.
  size_t run = 0;
  for (size_t i = 0; i < cp437.size(); ++i) {
    const char c = cp437[i];
    const auto code = static_cast<uint8_t>(c);
    const bool special = c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
    // Control codes and 0x7F leave the run as well, so AppendAsUtf8 decides what becomes of them.
    if (code >= 0x20 && code < 0x7F && !special) continue;
    out.append(cp437.data() + run, i - run);
    run = i + 1;
    if (special) {
      AppendUtf8Escaped(out, std::string_view(&c, 1));
    } else {
      AppendAsUtf8(out, std::string_view(&c, 1));
    }
  }
  // Writes what follows the last converted character: the whole text if there was none, nothing if
  // the text ended with one.
  out.append(cp437.data() + run, cp437.size() - run);
}

}  // namespace bukiva::cli
