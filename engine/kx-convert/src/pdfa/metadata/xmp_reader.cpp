// The properties of an XMP packet, read without an XML library.
//
// Names are given under the usual prefix of their namespace (older writers
// bind the XMP basic schema to xap:, for one), as the namespaces declared so
// far in the packet say; scoping is not followed, the latest declaration of
// a prefix wins. A name whose prefix is declared for another namespace than
// the usual one of that prefix reads as {namespace}local, so it is never
// taken for the usual property; an undeclared prefix is kept as written.
#include "kx/convert/pdfa/xmp_reader.h"

#include <map>
#include <optional>

#include "xml_scanner.h"

namespace kx::conversion {
namespace {

using Kind = XmlToken::Kind;

// Attributes of rdf:Description that are syntax, not properties.
bool is_syntax_attribute(std::string_view name) {
  return name == "xmlns" || name.starts_with("xmlns:") || name.starts_with("xml:") || name.starts_with("rdf:");
}

struct UsualPrefix {
  std::string_view uri, prefix;
};
constexpr UsualPrefix kUsualPrefixes[] = {{"http://www.aiim.org/pdfa/ns/id/", "pdfaid"},
                                          {"http://purl.org/dc/elements/1.1/", "dc"},
                                          {"http://ns.adobe.com/xap/1.0/", "xmp"},
                                          {"http://ns.adobe.com/pdf/1.3/", "pdf"}};

bool is_container(std::string_view name) { return name == "rdf:Alt" || name == "rdf:Seq" || name == "rdf:Bag"; }

bool has_attribute(const XmlToken& t, std::string_view name, std::string_view value) {
  for (const auto& [n, v] : t.attributes) {
    if (n == name && v == value) return true;
  }
  return false;
}

class PropertyReader {
 public:
  explicit PropertyReader(std::string_view packet) : scan_(packet) {}

  XmpProperties read() {
    for (XmlToken t = scan_.next(); t.kind != Kind::Finished; t = scan_.next()) {
      if (t.kind != Kind::Start) continue;
      declare(t);
      if (t.name == "rdf:Description") description(t);
    }
    return std::move(props_);
  }

 private:
  void declare(const XmlToken& t) {
    for (const auto& [name, value] : t.attributes)
      if (name.starts_with("xmlns:")) bindings_[name.substr(6)] = value;
  }

  // The name under the usual prefix of its declared namespace.
  std::string usual_name(const std::string& name) const {
    const size_t colon = name.find(':');
    if (colon == std::string::npos) return name;
    const auto bound = bindings_.find(name.substr(0, colon));
    if (bound == bindings_.end()) return name;
    const std::string local = name.substr(colon + 1);
    for (const UsualPrefix& usual : kUsualPrefixes)
      if (bound->second == usual.uri) return std::string(usual.prefix) + ":" + local;
    for (const UsualPrefix& usual : kUsualPrefixes)
      if (name.compare(0, colon, usual.prefix) == 0 && colon == usual.prefix.size())
        return "{" + bound->second + "}" + local;
    return name;
  }

  // The first occurrence of a name wins.
  void add(const std::string& name, std::vector<std::string> values) {
    props_.values.try_emplace(usual_name(name), std::move(values));
  }

  void description(const XmlToken& start) {
    for (const auto& [name, value] : start.attributes) {
      if (!is_syntax_attribute(name)) add(name, {value});
    }
    if (start.self_closing) return;
    for (XmlToken t = scan_.next(); t.kind != Kind::Finished; t = scan_.next()) {
      if (t.kind == Kind::End) return;
      if (t.kind == Kind::Start) {
        declare(t);
        property(t);
      }
    }
  }

  // Reads up to the property's end tag. Its value is its text, or the
  // items of one container; anything else inside (a structure, nested
  // descriptions) leaves the property out. Also left out when the input
  // ends first.
  void property(const XmlToken& start) {
    if (start.self_closing) {
      bool plain = true;
      std::string resource;
      for (const auto& [n, v] : start.attributes) {
        if (n == "rdf:resource") resource = v;
        else if (!n.starts_with("xml:") && !n.starts_with("xmlns")) plain = false;
      }
      if (plain) add(start.name, {resource});
      return;
    }
    bool readable = !has_attribute(start, "rdf:parseType", "Resource");
    std::string text;
    std::optional<std::vector<std::string>> items;
    std::string item;
    bool item_readable = true;
    // Depth below the property's start tag; 1 inside a container, 2 inside
    // one of its items.
    int depth = 0;
    for (XmlToken t = scan_.next(); t.kind != Kind::Finished; t = scan_.next()) {
      if (t.kind == Kind::Text) {
        if (depth == 0) text += t.text;
        else if (depth == 2) item += t.text;
        continue;
      }
      if (t.kind == Kind::End) {
        if (depth == 0) {
          if (readable) add(start.name, items ? std::move(*items) : std::vector<std::string>{std::move(text)});
          return;
        }
        if (depth == 2 && items && item_readable) items->push_back(std::move(item));
        --depth;
        continue;
      }
      // A start tag.
      declare(t);
      if (depth == 0 && is_container(t.name) && !items) {
        items.emplace();
      } else if (depth == 1 && t.name == "rdf:li" && items) {
        item.clear();
        item_readable = !has_attribute(t, "rdf:parseType", "Resource");
        if (t.self_closing && item_readable) items->push_back({});
      } else if (depth == 2) {
        item_readable = false;
      } else if (depth == 0 || depth == 1) {
        readable = false;
      }
      if (!t.self_closing) ++depth;
    }
  }

  XmlScanner scan_;
  XmpProperties props_;
  std::map<std::string, std::string, std::less<>> bindings_;  // prefix -> namespace
};

}  // namespace

const std::vector<std::string>* XmpProperties::find(std::string_view name) const {
  const auto it = values.find(name);
  return it == values.end() ? nullptr : &it->second;
}

const std::string* XmpProperties::first(std::string_view name) const {
  const std::vector<std::string>* v = find(name);
  return v && !v->empty() ? &v->front() : nullptr;
}

XmpProperties read_xmp_properties(std::string_view packet) { return PropertyReader(packet).read(); }

}  // namespace kx::conversion
