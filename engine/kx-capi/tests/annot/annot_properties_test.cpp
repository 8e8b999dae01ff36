// Texts, dates, the open state with its pop-up, replies and review states.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>
#include <thread>
#include <vector>

#include "annot_doc.h"

namespace kx::capi_test {
namespace {

// Checks annotation properties through the C interface by comparing two views of them: what the
// getters return, and the dictionary text that is really stored. Most tests start from a document
// with a single annotation written out as a literal dictionary, which then answers to id 10, its
// object number. That makes it possible to feed in odd stored values, and to see where a getter
// reads leniently while the setter stores exactly what it was given. The later tests follow links
// between annotations (pop-ups, replies and review states), and the last one has two threads write
// to the same annotation.
TEST(AnnotDates, ReadWithTheirZoneAndWrittenInUtc) {
  struct {
    const char* stored;
    // Expected values are seconds since 1970 in UTC. Parts missing from a date take their lowest
    // value, so D:2024 is 1 January at midnight. The +09'00' zone is subtracted: 03:04:05 on 2
    // January becomes 18:04:05 on 1 January, 1704132245.
    int64_t seconds;
  } dates[] = {{"D:2024", 1704067200}, {"D:20240102030405+09'00'", 1704132245}, {"D:20240305", 1709596800},
               {"yesterday", 0}};
  for (const auto& d : dates) {
    OwnedDoc doc = one_annot(std::string("<< /Type /Annot /Subtype /Text /CreationDate (") + d.stored + ") >>");
    EXPECT_EQ(kx_annot_creation_date(doc.get(), 0, 10), d.seconds) << d.stored;
    // A date that cannot be parsed, such as "yesterday", reads as 0 and leaves no error text
    // behind, just as a missing entry does.
    EXPECT_EQ(last_error(), "");
    EXPECT_EQ(kx_annot_modification_date(doc.get(), 0, 10), 0) << "no /M";
  }
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Text >>");
  ASSERT_EQ(kx_annot_set_modification_date(doc.get(), 0, 10, 1709596800), 0);
  // On writing, 0 is a real time and is stored as the start of 1970, although the getter also
  // answers 0 when there is no date. Only a negative argument has a special meaning.
  ASSERT_EQ(kx_annot_set_creation_date(doc.get(), 0, 10, 0), 0);
  const std::string object = stored_object(doc.get(), 10);
  EXPECT_TRUE(has(object, "/M (D:20240305000000Z)")) << object;
  EXPECT_TRUE(has(object, "/CreationDate (D:19700101000000Z)")) << object;
  ASSERT_EQ(kx_annot_set_modification_date(doc.get(), 0, 10, -1), 0);
  // The comparison value is the time stored a few lines earlier, so the check also proves that the
  // entry was replaced.
  EXPECT_GT(kx_annot_modification_date(doc.get(), 0, 10), 1709596800) << "a negative time stores now";
}

TEST(AnnotTexts, RoundTripThroughTextStrings) {
  // The doubled backslash puts the PDF octal escape \000 into the file, a NUL byte inside the
  // string. The author is stored as a name instead of a string and must still be read.
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /T /Named /Contents (a\\000b) >>");
  EXPECT_EQ(take_text(kx_annot_author(doc.get(), 0, 10)), "Named");
  EXPECT_EQ(take_text(kx_annot_contents(doc.get(), 0, 10)), "a b") << "NUL becomes a space";
  ASSERT_EQ(kx_annot_set_author(doc.get(), 0, 10, "홍길동"), 0) << last_error();
  EXPECT_EQ(take_text(kx_annot_author(doc.get(), 0, 10)), "홍길동");
  // Text outside the single-byte encoding is stored as a hex string that begins with the byte
  // order mark FE FF.
  EXPECT_TRUE(has(stored_object(doc.get(), 10), "/T <feff")) << "UTF-16 with its mark";
  ASSERT_EQ(kx_annot_set_author(doc.get(), 0, 10, ""), 0);
  EXPECT_EQ(kx_annot_has(doc.get(), 0, 10, "/T"), 1) << "an empty author keeps the key";
  // The key may be given with or without its slash.
  EXPECT_EQ(kx_annot_has(doc.get(), 0, 10, "T"), 1);
}

TEST(AnnotFlags, ReadClampedAndWrittenAsGiven) {
  struct {
    const char* stored;
    // A fraction is cut off (4.9 reads as 4), a negative number or a value of another type reads
    // as 0, and 2147483648, one more than an int can hold, reads as the largest int.
    int read;
  } flags[] = {{"4.9", 4}, {"-8", 0}, {"(4)", 0}, {"2147483648", 2147483647}};
  for (const auto& f : flags) {
    OwnedDoc doc = one_annot(std::string("<< /Type /Annot /Subtype /Text /F ") + f.stored + " >>");
    EXPECT_EQ(kx_annot_flags(doc.get(), 0, 10), f.read) << f.stored;
  }
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Text >>");
  // The setter does not clamp: -1 goes into the dictionary unchanged, and it is the getter that
  // turns it into 0.
  ASSERT_EQ(kx_annot_set_flags(doc.get(), 0, 10, -1), 0);
  EXPECT_EQ(kx_annot_flags(doc.get(), 0, 10), 0);
  EXPECT_TRUE(has(stored_object(doc.get(), 10), "/F -1"));
}

TEST(AnnotOpen, OpeningANoteMakesItsPopupBesideIt) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Text /Rect [100 700 120 720] /Open 1 >>");
  EXPECT_EQ(kx_annot_is_open(doc.get(), 0, 10), 0) << "only the boolean true counts";
  // Both openings run inside one named operation, so the history grows by a single step however
  // many objects they touch.
  ASSERT_EQ(kx_doc_begin_op(doc.get(), "open"), 0);
  ASSERT_EQ(kx_annot_set_open(doc.get(), 0, 10, 1), 0) << last_error();
  ASSERT_EQ(kx_annot_set_open(doc.get(), 0, 10, 1), 0) << "a second opening makes nothing new";
  ASSERT_EQ(kx_doc_end_op(doc.get()), 0);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  EXPECT_EQ(kx_annot_is_open(doc.get(), 0, 10), 1);
  const std::string note = stored_object(doc.get(), 10);
  const size_t at = note.find("/Popup ");
  ASSERT_NE(at, std::string::npos) << note;
  // Skips the seven characters of "/Popup " and reads the object number; stoi stops at the blank
  // before the generation number.
  const int popup = std::stoi(note.substr(at + 7));
  const std::string made = stored_object(doc.get(), popup);
  // The pop-up starts 10 units right of the note's edge (120 + 10 = 130) with its top level with
  // the note's at 720, and measures 180 by 120.
  EXPECT_TRUE(has(made, "/Rect [ 130 600 310 720 ]")) << made;
  EXPECT_TRUE(has(made, "/F 28")) << made;
  EXPECT_TRUE(has(made, "/Open true")) << made;
  EXPECT_TRUE(has(made, "/Parent 10 0 R")) << made;
  EXPECT_EQ(kx_page_annot_count(doc.get(), 0), 1) << "pop-ups are not listed";

  ASSERT_EQ(kx_annot_set_open(doc.get(), 0, 10, 0), 0);
  // Closing keeps the pop-up and writes the new state into its dictionary too.
  EXPECT_TRUE(has(stored_object(doc.get(), popup), "/Open false"));

  OwnedDoc link = one_annot("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>");
  // The call succeeds on a type that has no pop-up; it just makes none.
  ASSERT_EQ(kx_annot_set_open(link.get(), 0, 10, 1), 0);
  EXPECT_FALSE(has(stored_object(link.get(), 10), "/Popup")) << "links get no pop-up";
}

TEST(AnnotReplies, ReplyAndReviewStates) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Highlight /Rect [100 200 300 250] /C [0 1 0] >>");
  const int reply = kx_annot_reply_create(doc.get(), 0, 10, "agreed", "Kim");
  ASSERT_GT(reply, 0) << last_error();
  EXPECT_EQ(kx_annot_in_reply_to(doc.get(), 0, reply), 10);
  const std::string written = stored_object(doc.get(), reply);
  // A reply gets a 20 by 20 box in the upper left corner of the annotation it answers: from [100
  // 200 300 250] comes x 100 to 120 and y 230 to 250. Its colour matches that annotation's as
  // well.
  EXPECT_TRUE(has(written, "/Rect [ 100 230 120 250 ]")) << written;
  EXPECT_TRUE(has(written, "/F 26")) << written;
  EXPECT_TRUE(has(written, "/C [ 0 1 0 ]")) << written;
  uint32_t ids[2] = {};
  EXPECT_EQ(kx_annot_replies(doc.get(), 0, 10, ids, 2), 1);
  EXPECT_EQ(ids[0], static_cast<uint32_t>(reply));

  // The call returns the id of the reply that holds the state, not 0 for success, so a failure
  // shows as a value that is not positive.
  const int first = kx_annot_set_state(doc.get(), 0, 10, 1, "Kim");
  ASSERT_GT(first, 0) << last_error();
  EXPECT_EQ(kx_annot_set_state(doc.get(), 0, 10, 2, "Kim"), first) << "the author's state reply is updated";
  EXPECT_EQ(kx_annot_is_state(doc.get(), 0, first), 1);
  // With no buffer and a capacity of 0 the call only counts.
  EXPECT_EQ(kx_annot_replies(doc.get(), 0, 10, nullptr, 0), 1) << "state replies are not plain replies";
  char* author = nullptr;
  EXPECT_EQ(kx_annot_state(doc.get(), 0, 10, &author), 2);
  EXPECT_EQ(take_text(author), "Kim");

  // Of two authors the later /M decides.
  const int lee = kx_annot_set_state(doc.get(), 0, 10, 4, "Lee");
  ASSERT_GT(lee, 0);
  // The dates are set by hand because two states made within the same second could not be told
  // apart. Kim's 2000000000 beats Lee's 1000000000 although Lee's state was made later; raising
  // Lee's to 2100000000 turns the answer from 2 to 4.
  ASSERT_EQ(kx_annot_set_modification_date(doc.get(), 0, first, 2000000000), 0);
  ASSERT_EQ(kx_annot_set_modification_date(doc.get(), 0, lee, 1000000000), 0);
  EXPECT_EQ(kx_annot_state(doc.get(), 0, 10, nullptr), 2);
  ASSERT_EQ(kx_annot_set_modification_date(doc.get(), 0, lee, 2100000000), 0);
  EXPECT_EQ(kx_annot_state(doc.get(), 0, 10, nullptr), 4);
}

TEST(AnnotReplies, OnlyMarkupTakesThem) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>");
  // A refused call returns -10 in place of an id, and the error text names which of the two
  // operations was refused.
  EXPECT_EQ(kx_annot_reply_create(doc.get(), 0, 10, nullptr, nullptr), -10);
  EXPECT_EQ(last_error(), "invalid argument: only markup annotations take replies");
  EXPECT_EQ(kx_annot_set_state(doc.get(), 0, 10, 1, nullptr), -10);
  EXPECT_EQ(last_error(), "invalid argument: only markup annotations have a review state");
}

// Each setter reads, changes and stores the whole dictionary: two threads
// editing different entries must not lose each other's writes.
TEST(AnnotConcurrency, TwoThreadsKeepBothLastValues) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>");
  constexpr int kRounds = 1000;
  std::thread colours([&] {
    for (int i = 0; i < kRounds; ++i) {
      // The last round stores 999 / 1000, the 0.999 expected below.
      const float gray = static_cast<float>(i) / kRounds;
      kx_annot_set_color(doc.get(), 0, 10, 1, &gray);
    }
  });
  std::thread authors([&] {
    for (int i = 0; i < kRounds; ++i) kx_annot_set_author(doc.get(), 0, 10, std::to_string(i).c_str());
  });
  // Both threads must have finished before the values are read. Had the author thread stored a
  // dictionary it read before the last colour was written, the gray would have fallen back to an
  // earlier round's value.
  colours.join();
  authors.join();
  int n = 0;
  float c[4] = {};
  ASSERT_EQ(kx_annot_color(doc.get(), 0, 10, &n, c), 0);
  EXPECT_EQ(n, 1);
  EXPECT_FLOAT_EQ(c[0], 0.999f);
  EXPECT_EQ(take_text(kx_annot_author(doc.get(), 0, 10)), std::to_string(kRounds - 1));
}

}  // namespace
}  // namespace kx::capi_test
