#include "kx/annot/field_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kx/annot/form_text.h"
#include "kx/core/document.h"
#include "kx/testing/deflate_zeros.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

using testing::object_document;

Dict dict_of(const DocumentProvider& provider, uint32_t num) { return *provider.object_dict(num, 0); }

size_t lines_of(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(FieldScripts, ActionDictionariesAndTriggerTexts) {
  const DocPtr doc = object_document(
      std::string("{{object 3 0}} << /T (f) /AA << /F 4 0 R /V << /S /JavaScript /JS ( \\t) >> >> "
                  "/Kids [5 0 R 6 0 R] >> endobj\n"
      "{{object 4 0}} << /S /JavaScript /JS (AFNumber_Format\\(2\\);) /Next [7 0 R] >> endobj\n"
      "{{object 5 0}} << /Subtype /Widget /Parent 3 0 R /AA << /K << /S /JavaScript /JS /AFSpecial_Keystroke >> "
      "/V << /S /JavaScript /JS (AFRange_Validate\\(true, 0\\)) >> >> >> endobj\n"
      "{{object 6 0}} << /T (kid) /AA << /C << /S /JavaScript /JS (never) >> >> >> endobj\n") +
      "{{object 7 0}} << /S /JavaScript /JS 8 0 R /Next 9 0 R >> endobj\n" +
      testing::hex_stream_object(8, "AFDate_FormatEx('mm')") + testing::hex_stream_object(9, "<< /S /JavaScript >>"));
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  // The script of a stream is its decoded data; object 9, a stream, is no
  // action and adds nothing.
  const std::vector<Dict> field = field_action_dicts(provider, dict_of(provider, 3));
  ASSERT_EQ(field.size(), 2u) << "the field's own, then its widget's; a kid field's are not its";
  EXPECT_EQ(field_trigger_script(provider, field, "F"), "AFNumber_Format(2);\nAFDate_FormatEx('mm')\n");
  EXPECT_EQ(field_trigger_script(provider, field, "K"), "AFSpecial_Keystroke\n");
  // The field's blank validate script gives way to the widget's.
  EXPECT_EQ(field_trigger_script(provider, field, "V"), "AFRange_Validate(true, 0)\n");
  EXPECT_EQ(field_trigger_script(provider, field, "C"), std::nullopt);

  const std::vector<Dict> widget = field_action_dicts(provider, dict_of(provider, 5));
  ASSERT_EQ(widget.size(), 2u) << "the parent's, then its own";
  EXPECT_EQ(field_trigger_script(provider, widget, "F"), "AFNumber_Format(2);\nAFDate_FormatEx('mm')\n");
}

TEST(FieldScripts, ChainsAndScriptsAreBounded) {
  // An array of a thousand references to an action whose /Next is that
  // array: each is read once.
  std::string bomb = "{{object 3 0}} [";
  for (int i = 0; i < 1000; ++i) bomb += "4 0 R ";
  bomb += "] endobj\n{{object 4 0}} << /S /JavaScript /JS (x\\(\\)) /Next 3 0 R >> endobj\n";
  // A chain twelve deep: depths 0 to 8 are read.
  for (int i = 0; i < 12; ++i) {
    bomb += "{{object " + std::to_string(10 + i) + " 0}} << /S /JavaScript /JS (a" + std::to_string(i) + ")" +
            (i < 11 ? " /Next " + std::to_string(11 + i) + " 0 R" : "") + " >> endobj\n";
  }
  // Two thousand actions behind one: 1,024 in all are read.
  bomb += "{{object 30 0}} << /S /JavaScript /JS (y) /Next [";
  for (int i = 0; i < 2000; ++i) bomb += "<< /S /JavaScript /JS (z) >> ";
  bomb += "] >> endobj\n";
  // A script of 200,000 bytes of three-byte characters is cut between them.
  std::string hangul;
  for (int i = 0; i < 200000 / 3; ++i) hangul += "\xEA\xB0\x80";
  bomb += testing::hex_stream_object(31, "\xEF\xBB\xBF" + hangul);
  bomb += "{{object 32 0}} << /S /JavaScript /JS 31 0 R >> endobj\n";
  const DocPtr doc = object_document(bomb);
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);

  std::string text;
  action_script_text(provider, Object::from_ref(3, 0), text);
  EXPECT_EQ(text, "x()\n");
  text.clear();
  action_script_text(provider, Object::from_ref(10, 0), text);
  EXPECT_EQ(lines_of(text), 9u);
  EXPECT_EQ(text.substr(text.size() - 3), "a8\n");
  text.clear();
  action_script_text(provider, Object::from_ref(30, 0), text);
  EXPECT_EQ(lines_of(text), kMaxTriggerActions);
  text.clear();
  action_script_text(provider, Object::from_ref(32, 0), text);
  EXPECT_LE(text.size(), kMaxTriggerScriptBytes);
  EXPECT_GT(text.size(), kMaxTriggerScriptBytes - 3);
  EXPECT_EQ(utf8_scalars(text).find(U'\uFFFD'), std::u32string::npos) << "cut inside a character";
}

// A script stream that inflates far past the document's byte limit is read
// as far as the trigger text has room for, not inflated whole first.
TEST(FieldScripts, AScriptStreamIsDecodedOnlyAsFarAsItsTextHasRoom) {
  Limits limits;
  limits.byte_limit = uint64_t{4} << 20;
  const std::string head = "event.value = 1;\n";
  std::string script = testing::hex_stream_object(40, testing::deflate_then_zeros(head, uint64_t{64} << 20));
  const std::string hex_only = "/Filter /ASCIIHexDecode";
  script.replace(script.find(hex_only), hex_only.size(), "/Filter [/ASCIIHexDecode /FlateDecode]");
  const DocPtr doc = object_document(script + "{{object 41 0}} << /S /JavaScript /JS 40 0 R >> endobj\n", limits);
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  for (int field = 0; field < 3; ++field) {
    std::string text;
    action_script_text(provider, Object::from_ref(41, 0), text);
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.size(), kMaxTriggerScriptBytes);
  }
}

}  // namespace
}  // namespace kx
