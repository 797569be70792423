#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

#include "lookup/marc_record.hh"

namespace bukiva {
namespace {

// No value of a record is anywhere near this; a longer text is an answer gone wrong.
constexpr size_t kLongestText = 64 * 1024;

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// SRU answers never carry a document type declaration; one that does is refused before its
// internal subset (where entities are declared) is read.
void RefuseDocumentType(void* user_data, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* context = static_cast<xmlParserCtxt*>(user_data);
  *static_cast<bool*>(context->_private) = true;
  xmlStopParser(context);
}

std::string_view LocalName(const xmlNode* node) {
  return reinterpret_cast<const char*>(node->name);
}

bool IsElement(const xmlNode* node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE && LocalName(node) == name;
}

// The element's own text: its text and CDATA children only. An entity reference is never
// followed, so nothing declared anywhere can make a value grow.
std::string TextOf(const xmlNode* first_child) {
  std::string text;
  for (const xmlNode* child = first_child; child; child = child->next) {
    if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) continue;
    if (!child->content) continue;
    text += reinterpret_cast<const char*>(child->content);
    if (text.size() > kLongestText) {
      text.resize(kLongestText);
      break;
    }
  }
  return text;
}

std::string OwnText(const xmlNode* node) { return TextOf(node->children); }

std::string Attribute(const xmlNode* node, const char* name) {
  for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
    if (std::string_view(reinterpret_cast<const char*>(attribute->name)) != name) continue;
    return TextOf(attribute->children);
  }
  return {};
}

char Indicator(const xmlNode* node, const char* name) {
  const std::string value = Attribute(node, name);
  return value.size() == 1 ? value[0] : ' ';
}

// The first element of that name below node (node itself included), depth first.
const xmlNode* FindElement(const xmlNode* node, std::string_view name) {
  for (; node; node = node->next) {
    if (IsElement(node, name)) return node;
    if (node->type != XML_ELEMENT_NODE) continue;
    if (const xmlNode* found = FindElement(node->children, name)) return found;
  }
  return nullptr;
}

MarcRecord ReadRecord(const xmlNode* record) {
  MarcRecord result;
  for (const xmlNode* node = record->children; node; node = node->next) {
    if (IsElement(node, "leader")) {
      result.leader = OwnText(node);
    } else if (IsElement(node, "controlfield")) {
      result.control_fields.push_back({Attribute(node, "tag"), OwnText(node)});
    } else if (IsElement(node, "datafield")) {
      MarcDataField field;
      field.tag = Attribute(node, "tag");
      field.indicator1 = Indicator(node, "ind1");
      field.indicator2 = Indicator(node, "ind2");
      for (const xmlNode* sub = node->children; sub; sub = sub->next) {
        if (!IsElement(sub, "subfield")) continue;
        const std::string code = Attribute(sub, "code");
        field.subfields.push_back({code.size() == 1 ? code[0] : '?', OwnText(sub)});
      }
      result.data_fields.push_back(std::move(field));
    }
  }
  return result;
}

SruAnswer UnreadableSru(std::string reason) {
  SruAnswer answer;
  answer.kind = SruAnswer::kUnreadable;
  answer.reason = std::move(reason);
  return answer;
}

}  // namespace

SruAnswer ReadSruAnswer(std::string_view xml) {
  if (xml.size() > INT_MAX) return UnreadableSru("Antwort zu groß");
  xmlInitParser();
  const std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  if (!context) return UnreadableSru("zu wenig Speicher");
  bool document_type = false;
  context->_private = &document_type;
  context->sax->internalSubset = RefuseDocumentType;
  // Without XML_PARSE_NOENT entities are not replaced, without XML_PARSE_DTDLOAD no external
  // subset is loaded, and XML_PARSE_NONET forbids any fetch; XML_PARSE_HUGE stays off, so the
  // parser's own limits on depth and text sizes hold.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  const std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(
      context.get(), xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, options));
  if (document_type) return UnreadableSru("Antwort mit Dokumenttyp-Deklaration abgelehnt");
  if (!doc || !context->wellFormed) return UnreadableSru("Antwort ist kein gültiges XML");
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root || !IsElement(root, "searchRetrieveResponse")) {
    return UnreadableSru("Antwort ist keine SRU-Antwort");
  }
  if (const xmlNode* records = FindElement(root->children, "records")) {
    for (const xmlNode* record = records->children; record; record = record->next) {
      if (!IsElement(record, "record")) continue;
      const xmlNode* data = FindElement(record->children, "recordData");
      const xmlNode* marc = data ? FindElement(data->children, "record") : nullptr;
      if (!marc) continue;
      SruAnswer answer;
      answer.kind = SruAnswer::kRecord;
      answer.record = ReadRecord(marc);
      return answer;
    }
  }
  // An answer without a record is "not found" unless the interface said what went wrong.
  if (const xmlNode* diagnostic = FindElement(root->children, "diagnostic")) {
    const xmlNode* message = FindElement(diagnostic->children, "message");
    std::string text = message ? OwnText(message) : std::string();
    if (text.size() > 120) text.resize(120);
    return UnreadableSru("SRU-Fehler" + (text.empty() ? std::string() : ": " + text));
  }
  SruAnswer answer;
  answer.kind = SruAnswer::kNoRecord;
  return answer;
}

}  // namespace bukiva
