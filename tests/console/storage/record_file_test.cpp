/*
 * Exercises the numbered data files of RecordFiles and RecordFile against real files in the
 * fixture's directory, comparing exact bytes on disk, values read back and the error code and name
 * a failure carries. The tests share one path: open a number in a mode, write or read items, then
 * close, which is what puts written contents under the file's name. Going out of scope or calling
 * abandonAll drops unsaved work instead, so tests that want a file on disk close it explicitly.
 * The later tests check that the old contents survive an abandoned save, a kill, a full disk or a
 * refused open, and that contents can be handed to the caller instead of being published.
 */
#include "console/storage/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/text/run_time_error.h"
#include "tests/console/storage/record_file_fixture.h"

namespace console {
namespace {

// ---- Writing ---------------------------------------------------------------

struct WriteCase {
  // Printed with a failed comparison: the cases share one loop, so this text is what tells which
  // of them went wrong.
  const char* what;
  // Runs on a file just opened for output, so the column count starts at 0, and must leave the
  // closing to the loop.
  std::function<void(RecordFile&)> write;
  // The whole file, not an extract: a stray blank or line end anywhere fails the case.
  std::string bytes;
};

// The expected bytes follow from two rules. A number not below zero starts with a blank where a
// minus sign would stand, and a number is followed by one blank. Zones are 14 columns wide, and a
// jump pads with blanks up to the next multiple of 14.
TEST_F(RecordFileTest, WritesTheSharedSyntaxByteForByte) {
  const std::vector<WriteCase> cases = {
      {"a double and a line end",
       [](RecordFile& f) {
         f.writeItem(1234.5);
         f.endLine();
       },
       " 1234.5 \r\n"},
      {"a negative integer",
       [](RecordFile& f) {
         f.writeItem(-2);
         f.endLine();
       },
       "-2 \r\n"},
      {"two numbers in two zones",
       [](RecordFile& f) {
         // Writing 57 gives " 57 ", 4 columns, so the jump adds 10 blanks to reach column 14. The
         // expected text counts the blank after the number among its 11.
         f.writeItem(57);
         f.nextZone();
         f.writeItem(12);
         f.endLine();
       },
       " 57" + blanks(11) + " 12 \r\n"},
      {"a month totals line",
       [](RecordFile& f) {
         // The padding shrinks as the numbers grow: " 3 " takes 3 columns and 11 blanks, " 1500 "
         // takes 6 and 8, " 250.5 " takes 7 and 7, so each number starts a fresh zone of 14.
         f.writeItem(3.0);
         f.nextZone();
         f.writeItem(1500.0);
         f.nextZone();
         f.writeItem(250.5);
         f.nextZone();
         f.writeItem(1249.5);
         f.endLine();
       },
       " 3 " + blanks(11) + " 1500 " + blanks(8) + " 250.5 " + blanks(7) + " 1249.5 \r\n"},
      {"a zone jump from the start of a zone is a whole zone",
       [](RecordFile& f) {
         // These 14 letters fill the zone exactly, so the column already stands at the start of
         // the next one. The jump still moves on, by 14 blanks, and never writes nothing.
         f.writeItem("abcdefghijklmn");
         f.nextZone();
         f.writeItem("x");
       },
       "abcdefghijklmn" + blanks(14) + "x"},
      {"a zone jump from the last column of a zone is one blank",
       [](RecordFile& f) {
         // With 13 letters one column is left in the zone, so a single blank completes it and the
         // x lands in column 14, counted from 0.
         f.writeItem("abcdefghijklm");
         f.nextZone();
         f.writeItem("x");
       },
       "abcdefghijklm x"},
      {"the zone restarts after a line end",
       [](RecordFile& f) {
         // The line end puts the column back to 0: "ab" is then padded with 12 blanks. Counting on
         // from the 5 letters of the first line would give 7.
         f.writeItem("abcde");
         f.endLine();
         f.writeItem("ab");
         f.nextZone();
         f.endLine();
       },
       "abcde\r\nab" + blanks(12) + "\r\n"},
      {"a text unchanged and unquoted",
       [](RecordFile& f) {
         // writeItem puts down a text as it is, so its comma would split it in two when read back.
         // writeTextItem is the call that protects such a text.
         f.writeItem("Dupont, Marie ");
         f.endLine();
       },
       "Dupont, Marie \r\n"},
      {"an empty text is an empty line",
       [](RecordFile& f) {
         f.writeItem("");
         f.endLine();
       },
       "\r\n"},
      {"a quoted line of texts and a number",
       [](RecordFile& f) {
         f.writeQuoted({std::string("1"), std::string("abc"), 3.0});
       },
       "\"1\",\"abc\",3\r\n"},
      {"quoted numbers lose their blanks but keep their minus sign",
       [](RecordFile& f) {
         // The quoted form drops the sign blank and the trailing blank, and the zero before the
         // point: 0.25 becomes .25, while 0.0 stays 0. An empty text still gets its pair of
         // quotes, which keeps its place in the line.
         f.writeQuoted({-2.5, 0.25, 0.0, std::string("")});
       },
       "-2.5,.25,0,\"\"\r\n"},
      {"a quoted line ends the line of earlier items",
       [](RecordFile& f) {
         // writeQuoted adds its own line end and resets the column with it. The jump that follows
         // therefore writes a full 14 blanks, where a column still counting " 7 " and the quoted
         // text would give fewer.
         f.writeItem(7);
         f.writeQuoted({std::string("a")});
         f.nextZone();
         f.endLine();
       },
       " 7 \"a\"\r\n" + blanks(14) + "\r\n"},
      {"a text item that reads back as it is stays plain",
       [](RecordFile& f) {
         // A quote inside a text does no harm when it is not the first character, since a reader
         // takes a field as quoted only if it opens with one. Quotes are added just where reading
         // back would otherwise lose something.
         f.writeTextItem("12\" pouces");
         f.endLine();
         f.writeTextItem("");
         f.endLine();
       },
       "12\" pouces\r\n\r\n"},
      {"a text item with a comma, edge blanks or a line end is quoted",
       [](RecordFile& f) {
         // Each of these would change if written plain: the comma would cut the text in two, the
         // blanks at its edges would be dropped, and the line end would finish the field early.
         f.writeTextItem("Dupont, Marie");
         f.endLine();
         f.writeTextItem("  Paris");
         f.endLine();
         f.writeTextItem("Paris ");
         f.endLine();
         f.writeTextItem("ligne 1\r\nligne 2");
         f.endLine();
       },
       "\"Dupont, Marie\"\r\n\"  Paris\"\r\n\"Paris \"\r\n\"ligne 1\r\nligne 2\"\r\n"},
  };
  for (const WriteCase& c : cases) {
    // A new table for each case keeps number 1 free and the column at 0, whatever the case before
    // did.
    RecordFiles files(directory_);
    RecordFile& file = files.open(1, "w.dat", FileMode::Output);
    c.write(file);
    // Needed before the comparison: until the close, the bytes are not under the name w.dat.
    file.close();
    EXPECT_EQ(slurp(directory_ / "w.dat"), c.bytes) << c.what;
  }
}

// There is no way to write a quote inside a quoted field, so a text that needs quotes and also
// holds one cannot be kept. Byte 26 marks the end of the data even inside a text, so it cannot be
// kept either. These are refused with std::invalid_argument, not with a RunTimeError.
TEST_F(RecordFileTest, TextItemsThatNoWritingReadsBackAreRefused) {
  RecordFiles files(directory_);
  RecordFile& file = files.open(1, "w.dat", FileMode::Output);
  for (std::string_view text : {"\"entre guillemets\"", "a\"b, c", " \"", "fin\x1a"}) {
    EXPECT_THROW(file.writeTextItem(text), std::invalid_argument) << text;
  }
  file.close();
  // A refusal comes before any byte is put down, so four refused texts leave an empty file and not
  // the first half of one.
  EXPECT_EQ(slurp(directory_ / "w.dat"), "");
}

TEST_F(RecordFileTest, TextItemsReadBackExactly) {
  // The list mixes texts that stay plain with texts that need quotes. The empty text comes back
  // from an empty line, and the text of three blanks only survives because it is quoted.
  const std::vector<std::string> texts = {
      "Dupont",    "Dupont, Marie", "  deux blancs devant", "un blanc derriere ",
      "",          "   ",           "12\" pouces",          "l1\r\nl2\nl3\r",
      "\x82t\x82",  // cp437 bytes pass through untouched
      ",",
  };
  {
    RecordFiles files(directory_);
    RecordFile& file = files.open(1, "t.dat", FileMode::Output);
    for (const std::string& text : texts) {
      file.writeTextItem(text);
      file.endLine();
    }
    file.close();
  }
  RecordFiles files(directory_);
  RecordFile& file = files.open(1, "t.dat", FileMode::Input);
  for (const std::string& text : texts) {
    std::string read;
    file.readItem(read);
    EXPECT_EQ(read, text);
  }
  // Reading the last field also consumes its line end. If it did not, atEnd would still be false
  // here and a loop reading until the end would ask for one field too many.
  EXPECT_TRUE(file.atEnd());
}

TEST_F(RecordFileTest, NumbersWrittenInThePlainFormReadBack) {
  // The values cover negative numbers, zero, fractions below 1, and sizes that may call for an
  // exponent. They are compared for exact equality, so the written digits must be enough to
  // rebuild the same double.
  const std::vector<double> numbers = {1234.5, -2, 0, 1e16, 0.05, -0.25, 1.5e-20, 123456789012.25};
  {
    RecordFiles files(directory_);
    RecordFile& file = files.open(1, "n.dat", FileMode::Output);
    for (double number : numbers) {
      file.writeItem(number);
      // Keeps the numbers on one line with only blanks between them, so this also tests that a
      // number field ends at a blank and that the padding is skipped before the next one.
      file.nextZone();
    }
    file.endLine();
    file.close();
  }
  RecordFiles files(directory_);
  RecordFile& file = files.open(1, "n.dat", FileMode::Input);
  for (double number : numbers) {
    double read = -1;
    file.readItem(read);
    EXPECT_EQ(read, number);
  }
  // The last number is followed by padding and a line end. Both must be consumed with it for the
  // end to be seen.
  EXPECT_TRUE(file.atEnd());
}

// ---- Reading ---------------------------------------------------------------

// Each expected value also says how it is read: a text with readItem(Text), a
// number with readItem(Number).
struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<QuotedValue> expected;
  // Tells whether the listed fields use up the data. False shows that something readable is left,
  // such as a second line or a final empty one.
  bool atEndAfter;
};

TEST_F(RecordFileTest, ReadsFieldsByTheSharedRules) {
  // Texts and numbers end differently: a text runs on through blanks to a comma or line end, while
  // a number stops at a blank. In "12abc,5" the letters belong to the number's field and are
  // skipped, so 5 comes next. The literals are split after \x1a because a hexadecimal escape would
  // swallow the digits or the letters d, e and f that follow.
  const std::vector<ReadCase> cases = {
      {"a plain number", " 1234.5 \r\n", {1234.5}, true},
      {"zone blanks between numbers", " 57" + blanks(11) + " 12 \r\n", {57.0, 12.0}, true},
      {"a text with a comma is two fields", "Dupont, Marie\r\n", {"Dupont", "Marie"}, true},
      {"blanks around a text are lost", "   Paris   \r\n", {"Paris"}, true},
      {"an empty line is an empty text", "\r\nx\r\n", {"", "x"}, true},
      {"quoted fields keep commas and line ends",
       "\"1\",\"a, b\",\"l1\r\nl2\",\" c \"\r\n",
       {"1", "a, b", "l1\r\nl2", " c "},
       true},
      {"a quoted line read as texts and a number", "\"1\",\"abc\",3\r\n", {"1", "abc", 3.0}, true},
      {"a lone line feed is dropped from a text", "ab\ncd\r\n", {"abcd"}, true},
      {"a line of lone line feeds is one text", "ab\ncd\nef", {"abcdef"}, true},
      {"a lone carriage return ends a field", "a\rb", {"a", "b"}, true},
      {"a field not starting with a number reads as 0",
       "abc\r\n12abc,5\r\n",
       {0.0, 12.0, 5.0},
       true},
      {"exponent and point forms", " 1D+16 -.25 1.5E2\r\n", {1e16, -0.25, 150.0}, true},
      {"a number field ends at a blank, the rest is the next field",
       "12 34xy\r\n",
       {12.0, 34.0},
       true},
      {"characters after a closing quote start the next field", "\"ab\"cd\r\n", {"ab", "cd"}, true},
      {"a quote without its closing one runs to the end",
       "\"ouvert\r\nsuite",
       {"ouvert\r\nsuite"},
       true},
      {"a byte 26 ends the data",
       "12\r\n\x1a"
       "34\r\n",
       {12.0},
       true},
      {"a byte 26 inside a text ends it",
       "abc\x1a"
       "def",
       {"abc"},
       true},
      {"a line not yet read is not the end", "1\r\n2\r\n", {1.0}, false},
      {"a trailing empty line is one more (empty) field", "x\r\n\r\n", {"x"}, false},
  };
  for (const ReadCase& c : cases) {
    plant(directory_ / "r.dat", c.bytes);
    RecordFiles files(directory_);
    RecordFile& file = files.open(2, "r.dat", FileMode::Input);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      if (const auto* text = std::get_if<std::string>(&c.expected[i])) {
        // Not empty on purpose: an expected empty text would pass unnoticed if readItem left its
        // argument untouched.
        std::string read = "unread";
        file.readItem(read);
        EXPECT_EQ(read, *text) << c.what << ", field " << i + 1;
      } else {
        // Starts at a value no case expects, so that an expected 0 proves the field was read and
        // stored.
        double read = -1;
        file.readItem(read);
        EXPECT_EQ(read, std::get<double>(c.expected[i])) << c.what << ", field " << i + 1;
      }
    }
    EXPECT_EQ(file.atEnd(), c.atEndAfter) << c.what;
  }
}

// Writes two records in separate openings, then reads them the way a program would: six fields at
// a time until atEnd. The comma in "Loyer, mai" would shift the fields after it if the quotes were
// not honoured.
TEST_F(RecordFileTest, ReadsAMonthFileUntilItsEnd) {
  {
    RecordFiles files(directory_);
    RecordFile& file = files.open(1, "cb5.dat", FileMode::Append);
    file.writeQuoted({std::string("1"), std::string("Loyer, mai"), std::string("1234"),
                      std::string("450.50"), std::string("d"), std::string("02/05")});
    file.close();
    files.open(1, "cb5.dat", FileMode::Append)
        .writeQuoted({std::string("2"), std::string("Vente"), std::string(""), std::string("1000"),
                      std::string("r"), std::string("03/05")});
    // The second record is still waiting in the file opened above, and leaving the block without
    // this call would drop it.
    files.closeAll();
  }
  RecordFiles files(directory_);
  RecordFile& file = files.open(1, "cb5.dat", FileMode::Input);
  std::vector<std::string> labels;
  while (!file.atEnd()) {
    std::string field[6];
    // Reads in the order writeQuoted put the fields down. A record with fewer than six would
    // borrow from the next one, or fail with InputPastEnd at the end of the file.
    for (std::string& f : field) file.readItem(f);
    labels.push_back(field[1]);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Loyer, mai", "Vente"}));
}

// ---- Errors ----------------------------------------------------------------

struct ErrorCase {
  const char* what;
  // Must fail with a RunTimeError at some point. The steps before the failing one only prepare the
  // situation.
  std::function<void(RecordFiles&, const fs::path&)> act;
  ErrorCode code;
  // The name exactly as it was given to open, without the directory. When the number itself is at
  // fault it is "#" and the number, followed by the name if a file already holds it.
  std::string place;
};

TEST_F(RecordFileTest, EveryFailureIsARunTimeErrorNamingTheFile) {
  auto readText = [](RecordFile& f) {
    std::string text;
    f.readItem(text);
  };
  auto readNumber = [](RecordFile& f) {
    double number;
    f.readItem(number);
  };
  // Closely related situations get different codes. A missing file in an existing directory is
  // FileNotFound, but a missing directory is PathNotFound, also when creating. Reading from an
  // output file is InputPastEnd, whereas writing to an input file is BadFileMode.
  const std::vector<ErrorCase> cases = {
      {"reading an empty file",
       [&](RecordFiles& files, const fs::path& dir) {
         plant(dir / "vide.dat", "");
         readText(files.open(1, "vide.dat", FileMode::Input));
       },
       ErrorCode::InputPastEnd, "vide.dat"},
      {"reading a number from a file of blanks",
       [&](RecordFiles& files, const fs::path& dir) {
         // Blanks alone do not make a number field: they are skipped, and the end of the data is
         // met before any value.
         plant(dir / "blancs.dat", "    ");
         readNumber(files.open(1, "blancs.dat", FileMode::Input));
       },
       ErrorCode::InputPastEnd, "blancs.dat"},
      {"reading past the last field",
       [&](RecordFiles& files, const fs::path& dir) {
         plant(dir / "un.dat", " 1 \r\n");
         RecordFile& file = files.open(1, "un.dat", FileMode::Input);
         readNumber(file);
         readNumber(file);
       },
       ErrorCode::InputPastEnd, "un.dat"},
      {"reading from a file open for writing",
       [&](RecordFiles& files, const fs::path&) {
         readText(files.open(1, "sortie.dat", FileMode::Output));
       },
       ErrorCode::InputPastEnd, "sortie.dat"},
      {"opening a missing file for input",
       [](RecordFiles& files, const fs::path&) { files.open(1, "absent.dat", FileMode::Input); },
       ErrorCode::FileNotFound, "absent.dat"},
      {"opening a file of a missing directory for input",
       [](RecordFiles& files, const fs::path&) {
         files.open(1, "nulle/part.dat", FileMode::Input);
       },
       ErrorCode::PathNotFound, "nulle/part.dat"},
      {"creating a file in a missing directory",
       [](RecordFiles& files, const fs::path&) {
         files.open(1, "nulle/part.dat", FileMode::Output);
       },
       ErrorCode::PathNotFound, "nulle/part.dat"},
      {"appending to a file of a missing directory",
       [](RecordFiles& files, const fs::path&) {
         files.open(1, "nulle/part.dat", FileMode::Append);
       },
       ErrorCode::PathNotFound, "nulle/part.dat"},
      {"a directory part that is a file",
       [](RecordFiles& files, const fs::path& dir) {
         plant(dir / "plat.dat", "");
         files.open(1, "plat.dat/x.dat", FileMode::Input);
       },
       ErrorCode::PathNotFound, "plat.dat/x.dat"},
      {"opening a directory for input",
       [](RecordFiles& files, const fs::path& dir) {
         fs::create_directory(dir / "dossier");
         files.open(1, "dossier", FileMode::Input);
       },
       ErrorCode::FileAccessError, "dossier"},
      {"replacing a directory",
       [](RecordFiles& files, const fs::path& dir) {
         // The directory may exist already from the case above, as the cases share directory_.
         // create_directory accepts that and changes nothing.
         fs::create_directory(dir / "dossier");
         files.open(1, "dossier", FileMode::Output);
       },
       ErrorCode::FileAccessError, "dossier"},
      {"writing to a file open for input",
       [](RecordFiles& files, const fs::path& dir) {
         plant(dir / "lu.dat", "x\r\n");
         files.open(1, "lu.dat", FileMode::Input).writeItem(1);
       },
       ErrorCode::BadFileMode, "lu.dat"},
      {"ending a line of a file open for input",
       [](RecordFiles& files, const fs::path& dir) {
         plant(dir / "lu.dat", "x\r\n");
         files.open(1, "lu.dat", FileMode::Input).endLine();
       },
       ErrorCode::BadFileMode, "lu.dat"},
      {"a number that is not open", [](RecordFiles& files, const fs::path&) { files.file(1); },
       ErrorCode::BadFileNumber, "#1"},
      {"a number that was closed",
       [](RecordFiles& files, const fs::path&) {
         files.open(2, "a.dat", FileMode::Output);
         files.close(2);
         files.file(2);
       },
       ErrorCode::BadFileNumber, "#2"},
      {"a file used after its close",
       [](RecordFiles& files, const fs::path&) {
         RecordFile& file = files.open(1, "a.dat", FileMode::Output);
         file.close();
         file.writeItem(1);
       },
       ErrorCode::BadFileNumber, "a.dat"},
      {"a name holding a zero byte, which would open another file",
       [](RecordFiles& files, const fs::path&) {
         // The length is given because a string built from the bare literal would stop at the zero
         // byte. The 7 counts "a.dat", the zero and the b, and the error must carry all of them.
         files.open(1, std::string("a.dat\0b", 7), FileMode::Output);
       },
       ErrorCode::BadFileNumber, std::string("a.dat\0b", 7)},
      {"a number outside the table",
       [](RecordFiles& files, const fs::path&) { files.open(0, "a.dat", FileMode::Output); },
       ErrorCode::BadFileNumber, "#0"},
      {"a number already open",
       [](RecordFiles& files, const fs::path&) {
         // The first file keeps its number: opening over it is an error that names the holder,
         // a.dat, and not an implicit close.
         files.open(1, "a.dat", FileMode::Output);
         files.open(1, "b.dat", FileMode::Output);
       },
       ErrorCode::BadFileNumber, "#1 a.dat"},
      {"an empty name",
       [](RecordFiles& files, const fs::path&) { files.open(1, "", FileMode::Append); },
       ErrorCode::BadFileNumber, ""},
      {"a number too large for a double",
       [&](RecordFiles& files, const fs::path& dir) {
         plant(dir / "grand.dat", " 1D+400 \r\n");
         readNumber(files.open(1, "grand.dat", FileMode::Input));
       },
       ErrorCode::Overflow, "grand.dat"},
  };
  for (const ErrorCase& c : cases) {
    // Destroyed at the end of each turn, so files a case left open are abandoned and number 1 is
    // free again.
    RecordFiles files(directory_);
    auto failure = failureOf([&] { c.act(files, directory_); });
    // Stops the test here, as the lines below read the failure and need one to be present.
    ASSERT_TRUE(failure.has_value()) << c.what;
    EXPECT_EQ(failure->code, c.code) << c.what << ": " << failure->what();
    EXPECT_EQ(failure->place, c.place) << c.what;
  }
}

// Lowers this process's limit of open descriptors for its lifetime, so that
// no new descriptor can be opened, and puts the old limit back.
class NoFreeDescriptor {
 public:
  // open returns the lowest free descriptor, and the limit is one above the highest number that
  // may be handed out. If 0 to 4 are in use, open gives 5, and a limit of 5 allows only 0 to 4, so
  // the next open fails. Descriptors already open keep working.
  NoFreeDescriptor() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    int lowestFree = ::open("/dev/null", O_RDONLY);  // every descriptor below it is in use
    ::close(lowestFree);
    struct rlimit tight = saved_;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    // The sign is tested first because a failed open gives -1, which would turn into a huge limit
    // and prevent nothing.
    applied_ = lowestFree >= 0 && ::setrlimit(RLIMIT_NOFILE, &tight) == 0;
  }
  // Only the soft limit was lowered, so an ordinary process may raise it again up to the unchanged
  // hard one.
  ~NoFreeDescriptor() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  // To be asserted before relying on the limit: without it the opens would succeed and the test
  // would fail for the wrong reason.
  bool applied() const { return applied_; }

 private:
  struct rlimit saved_ {};
  bool applied_ = false;
};

TEST_F(RecordFileTest, TooManyOpenFilesIsReported) {
  plant(directory_ / "a.dat", "1\r\n");
  RecordFiles files(directory_);
  // The undefined-behaviour checker needs a descriptor of its own the first
  // time it meets a RunTimeError; meeting one here first keeps it quiet below.
  ASSERT_TRUE(failureOf([&] { files.open(1, "absent.dat", FileMode::Input); }));
  // Declared outside the block so the results can be examined once the limit is lifted. Reading
  // the file back needs a descriptor too.
  std::optional<RunTimeError> input, output;
  {
    NoFreeDescriptor limit;
    ASSERT_TRUE(limit.applied());
    // Number 1 has already been through a failed open above. Getting TooManyFiles here, and not
    // BadFileNumber, shows that a failed open does not occupy its number.
    input = failureOf([&] { files.open(1, "a.dat", FileMode::Input); });
    output = failureOf([&] { files.open(2, "a.dat", FileMode::Output); });
  }
  ASSERT_TRUE(input && output);
  EXPECT_EQ(input->code, ErrorCode::TooManyFiles);
  EXPECT_EQ(output->code, ErrorCode::TooManyFiles);
  // Running out of descriptors while opening for output must not empty or replace the existing
  // file.
  EXPECT_EQ(slurp(directory_ / "a.dat"), "1\r\n");
}

// A program started with standard input closed gets descriptor 0 for the
// first file it opens: that file gives it back when closed like any other,
// or each read of a data file would leave one descriptor behind.
TEST_F(RecordFileTest, AFileReadOnDescriptorZeroGivesItBackAtItsClose) {
  plant(directory_ / "a.dat", " 1 \r\n");
  RecordFiles files(directory_);
  // Keeps the real standard input so it can be put back at the end. Every later test in this
  // process depends on that.
  const int kept = ::dup(0);
  ASSERT_GE(kept, 0);
  ::close(0);
  // Both flags start at the failing answer, so an exception before they are set makes the checks
  // below fail instead of passing by default.
  bool heldZero = false;
  bool zeroLeftOpen = true;
  double value = 0;
  // Catches everything and asserts nothing inside, because descriptor 0 must be restored on each
  // way out. The outcome is kept in variables and judged after the restoration.
  try {
    RecordFile& file = files.open(1, "a.dat", FileMode::Input);
    // With 0 just closed, the next open receives it, being the lowest free number. F_GETFD answers
    // -1 for a descriptor that is not open, which makes it a plain test of use.
    heldZero = ::fcntl(0, F_GETFD) != -1;
    file.readItem(value);
    file.close();
    zeroLeftOpen = ::fcntl(0, F_GETFD) != -1;
  } catch (...) {
  }
  ::close(0);
  ::dup2(kept, 0);
  ::close(kept);
  EXPECT_TRUE(heldZero) << "the file was opened on descriptor 0";
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(zeroLeftOpen) << "descriptor 0 was kept after the close";
}

// ---- Files that are never left half written ---------------------------------

TEST_F(RecordFileTest, OutputAppearsWholeOnlyAtClose) {
  plant(directory_ / "banq.dat", "Ancien\r\n");
  RecordFiles files(directory_);
  RecordFile& file = files.open(1, "banq.dat", FileMode::Output);
  file.writeItem("Nouveau");
  file.endLine();
  // The line was ended but the file was not closed, so a reader of this name still sees the old
  // contents in full.
  EXPECT_EQ(slurp(directory_ / "banq.dat"), "Ancien\r\n");
  EXPECT_EQ(entriesOf(directory_).size(), 2u) << "the new contents wait beside the old file";
  file.close();
  EXPECT_EQ(slurp(directory_ / "banq.dat"), "Nouveau\r\n");
  // The temporary file has taken the old one's place, leaving no second entry.
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"banq.dat"}));
}

// Closing without publishing: every byte written, the file closed and its
// number free, the target untouched, and the temporary file the caller's.
// Only a file open for saving has one to give.
TEST_F(RecordFileTest, ClosingUnpublishedHandsOverTheWholeNewContents) {
  // These are 10 bytes: 9 of record with its line end, then the byte 26. The measures checked
  // further down come from this layout.
  plant(directory_ / "cb5.dat", "\"1\",\"a\"\r\n\x1a");
  RecordFiles files(directory_);
  RecordFile& written = files.open(1, "cb5.dat", FileMode::Output);
  written.writeQuoted({std::string("2"), std::string("b")});
  written.writeItem(std::string(70000, 'x'));  // more than is kept back in memory
  HandedOverReplacement handed = written.closeUnpublished();
  EXPECT_FALSE(written.isOpen());
  EXPECT_EQ(handed.target, directory_ / "cb5.dat");
  // Shows that the part still in memory was flushed before the hand-over, after the part already
  // sent to the temporary.
  EXPECT_EQ(slurp(handed.temporary), "\"2\",\"b\"\r\n" + std::string(70000, 'x'));
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), "\"1\",\"a\"\r\n\x1a");
  // Nothing else deletes it once it is handed over, and it would show up in the listing at the end
  // of the test.
  fs::remove(handed.temporary);

  // An append in place is handed over as its measure and its new bytes,
  // never as a temporary file.
  RecordFile& appended = files.open(1, "cb5.dat", FileMode::Append);
  appended.writeQuoted({std::string("2"), std::string("b")});
  ASSERT_TRUE(appended.appendsInPlace());
  // The refusal must leave the file open with its new record, since takeAppend needs both on the
  // next line.
  EXPECT_EQ(failureOf([&] { (void)appended.closeUnpublished(); })->code, ErrorCode::BadFileMode);
  AppendedFile taken = appended.takeAppend();
  EXPECT_FALSE(appended.isOpen());
  EXPECT_EQ(taken.name, "cb5.dat");
  // The old file is 10 bytes long but its data ends at 9, before the byte 26. New lines belong at
  // 9, since anything after that byte would never be read, and the tail keeps what stood there.
  EXPECT_EQ(taken.lengthBefore, 10);
  EXPECT_EQ(taken.dataEnd, 9);
  EXPECT_EQ(taken.tail, "\x1a");
  EXPECT_EQ(taken.bytes, "\"2\",\"b\"\r\n");
  // Taking the append writes nothing: the target still has its old bytes, and putting the new ones
  // in is left to whoever took them.
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), "\"1\",\"a\"\r\n\x1a");

  RecordFile& read = files.open(1, "cb5.dat", FileMode::Input);
  auto failure = failureOf([&] { (void)read.closeUnpublished(); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ErrorCode::BadFileMode);
  EXPECT_EQ(failure->place, "cb5.dat");
  EXPECT_TRUE(read.isOpen());
  read.close();
  // Being closed is checked before the mode, so the same call on the same file now gives another
  // code than it did while open.
  EXPECT_EQ(failureOf([&] { (void)read.closeUnpublished(); })->code, ErrorCode::BadFileNumber);
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"}));
}

TEST_F(RecordFileTest, AppendAndOutputCreateMissingFiles) {
  RecordFiles files(directory_);
  // The line is never ended. An ordinary close still saves it, and adds no line end of its own.
  files.open(1, "cree.dat", FileMode::Output).writeItem(6);
  files.open(2, "ajout.dat", FileMode::Append).writeItem(1);
  files.file(2).endLine();
  files.closeAll();
  // Continues directly after the existing bytes, so the 2 starts a line only because the earlier
  // line was ended.
  files.open(2, "ajout.dat", FileMode::Append).writeItem(2);
  files.close(2);
  files.close(2);  // closing a closed number does nothing
  EXPECT_EQ(slurp(directory_ / "cree.dat"), " 6 ");
  EXPECT_EQ(slurp(directory_ / "ajout.dat"), " 1 \r\n 2 ");
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cree.dat", "ajout.dat"}));
}

TEST_F(RecordFileTest, AWriteProtectedFileIsRefusedAndKept) {
  // Both modes must refuse at the opening, before the caller writes anything. Each turn puts the
  // permissions back to 0644 at its end so the next one can plant the file again.
  for (FileMode mode : {FileMode::Output, FileMode::Append}) {
    fs::path target = directory_ / "coul.dat";
    plant(target, " 6 \r\n");
    ::chmod(target.c_str(), 0444);
    RecordFiles files(directory_);
    auto failure = failureOf([&] { files.open(1, "coul.dat", mode); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, ErrorCode::AccessDenied);
    EXPECT_EQ(failure->place, "coul.dat");
    EXPECT_EQ(slurp(target), " 6 \r\n");
    EXPECT_EQ(permissionsOf(target), 0444u);
    // No temporary file may stay behind from the refused opening.
    EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"coul.dat"}));
    ::chmod(target.c_str(), 0644);
  }
}

TEST_F(RecordFileTest, AReplacedFileKeepsItsPermissions) {
  // The replacement is a different file, so the old permissions have to be carried over to it.
  // Several values are tried, including 0604, which no usual umask would produce, so a match
  // cannot come from the defaults.
  for (mode_t permissions : {0600, 0640, 0664, 0604, 0660}) {
    fs::path target = directory_ / "compte.dat";
    plant(target, "ancien\r\n");
    ::chmod(target.c_str(), permissions);
    RecordFiles files(directory_);
    RecordFile& file = files.open(1, "compte.dat", FileMode::Output);
    file.writeItem("nouveau");
    file.endLine();
    file.close();
    EXPECT_EQ(slurp(target), "nouveau\r\n");
    EXPECT_EQ(permissionsOf(target), permissions);
    fs::remove(target);
  }
}

TEST_F(RecordFileTest, ANewFileGetsThePermissionsOfAnyNewFile) {
  // A new file asks for 0666 and the mask removes bits from it: 0666 without 027 is 0640. The mask
  // belongs to the whole process, so the old one is put back before the checks.
  mode_t saved = ::umask(027);
  {
    RecordFiles files(directory_);
    files.open(1, "neuf.dat", FileMode::Output).writeItem(1);
    // Covers the second way a file comes into being, an append that finds nothing to append to.
    files.open(2, "ajoute.dat", FileMode::Append).writeItem(1);
    files.closeAll();
  }
  ::umask(saved);
  EXPECT_EQ(permissionsOf(directory_ / "neuf.dat"), 0640u);
  EXPECT_EQ(permissionsOf(directory_ / "ajoute.dat"), 0640u);
}

TEST_F(RecordFileTest, ReplacingThroughALinkReplacesTheFileItNames) {
  fs::create_directory(directory_ / "donnees");
  plant(directory_ / "donnees" / "reel.dat", "ancien\r\n");
  // The link is relative, so it has to be resolved from its own directory to find the real file.
  fs::create_symlink("donnees/reel.dat", directory_ / "lien.dat");
  RecordFiles files(directory_);
  files.open(1, "lien.dat", FileMode::Output).writeItem("nouveau");
  files.close(1);
  // Putting the new file in place under the link's own name would turn the link into a plain file
  // and leave reel.dat with its old contents.
  EXPECT_TRUE(fs::is_symlink(directory_ / "lien.dat"));
  EXPECT_EQ(slurp(directory_ / "donnees" / "reel.dat"), "nouveau");
  // The listing of the real file's directory also shows that no temporary is left there.
  EXPECT_EQ(entriesOf(directory_ / "donnees"), (std::set<std::string>{"reel.dat"}));
}

// An abandoned save commits nothing, not even the lines it ended: abandoning
// follows a failure that is reported, and what is reported as failed must
// not be in the file.
TEST_F(RecordFileTest, AbandoningKeepsTheOldContents) {
  plant(directory_ / "banq.dat", "Ancien\r\n");
  plant(directory_ / "ttg.dat", " 1 \r\n");
  RecordFiles files(directory_);
  RecordFile& rewritten = files.open(1, "banq.dat", FileMode::Output);
  rewritten.writeItem("Nouveau");
  rewritten.endLine();
  RecordFile& appended = files.open(2, "ttg.dat", FileMode::Append);
  appended.writeItem(2);
  appended.endLine();
  appended.writeItem(3);  // a line never ended
  // Covers both kinds of save at once: a replacement, whose temporary must go, and an append,
  // whose ended line must not reach the file either.
  files.abandonAll();
  EXPECT_EQ(slurp(directory_ / "banq.dat"), "Ancien\r\n");
  EXPECT_EQ(slurp(directory_ / "ttg.dat"), " 1 \r\n");
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"banq.dat", "ttg.dat"}));
  EXPECT_EQ(failureOf([&] { files.file(1); })->code, ErrorCode::BadFileNumber);
  // The abandoned numbers are free, so closing them all finds nothing to save and must not
  // complain.
  EXPECT_NO_THROW(files.closeAll());
}

// Destruction counts as abandoning, not as closing. A function left by an exception therefore
// cannot publish a half-made file, but a caller who forgets to close loses the save.
TEST_F(RecordFileTest, AnOpenFileGoingOutOfScopeIsAbandoned) {
  plant(directory_ / "compteur.dat", " 1 \r\n");
  {
    RecordFiles files(directory_);
    RecordFile& file = files.open(1, "compteur.dat", FileMode::Output);
    file.writeItem(99);
    file.endLine();
  }
  EXPECT_EQ(slurp(directory_ / "compteur.dat"), " 1 \r\n");
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"compteur.dat"}));
}

// SIGKILL ends the process without running a destructor, so the old contents must be intact by the
// order of the writing and not by any clean-up. EXPECT_EXIT runs the block in a child process. The
// listing is not checked, as nobody is left to remove a temporary file.
TEST_F(RecordFileTest, AProgramKilledWhileWritingLeavesTheOldContents) {
  plant(directory_ / "banq.dat", "Ancien\r\n");
  EXPECT_EXIT(
      {
        RecordFiles files(directory_);
        RecordFile& file = files.open(1, "banq.dat", FileMode::Output);
        for (int line = 0; line < 20000; ++line) {  // well past one write to the system
          file.writeItem("Nouveau contenu de la ligne");
          file.endLine();
        }
        ::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(slurp(directory_ / "banq.dat"), "Ancien\r\n");
}

TEST_F(RecordFileTest, AFullDiskDuringOutputLeavesTheOldFile) {
  if (!mountSmallFilesystem("64k")) GTEST_SKIP() << "no small file system: " << mountRefusal_;
  fs::path target = mountPoint() / "cb1.dat";
  plant(target, "\"1\",\"garde\"\r\n");
  RecordFiles files(mountPoint());
  // The writing and the close are both inside, because the disk may turn out full at either: 5000
  // lines of 49 bytes make 245000, far more than 64k.
  auto failure = failureOf([&] {
    RecordFile& file = files.open(1, "cb1.dat", FileMode::Output);
    for (int line = 0; line < 5000; ++line) {
      file.writeItem("une ligne bien trop longue pour un petit disque");
      file.endLine();
    }
    file.close();
  });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ErrorCode::DiskFull);
  EXPECT_EQ(failure->place, "cb1.dat");
  EXPECT_EQ(slurp(target), "\"1\",\"garde\"\r\n");
  // The unfinished temporary must be removed on failure, or it would go on filling the disk.
  EXPECT_EQ(entriesOf(mountPoint()), (std::set<std::string>{"cb1.dat"}));
  // A failed save still frees its number, so the program can try again without closing first.
  EXPECT_EQ(failureOf([&] { files.file(1); })->code, ErrorCode::BadFileNumber);
}

TEST_F(RecordFileTest, AFullDiskDuringAppendLeavesTheFileAsItWas) {
  if (!mountSmallFilesystem("64k")) GTEST_SKIP() << "no small file system: " << mountRefusal_;
  fs::path target = mountPoint() / "cb2.dat";
  const std::string before = "\"1\",\"avant\"\r\n";
  plant(target, before);
  // Leaves no free space, so the append fails although the old file stays readable. The "filler"
  // entry in the listing below comes from here.
  fillUp();
  RecordFiles files(mountPoint());
  auto failure = failureOf([&] {
    RecordFile& file = files.open(1, "cb2.dat", FileMode::Append);
    // Makes 10004 bytes with the quotes and the line end. Some of them may still fit in the room
    // left in the file's last block, and the file must then be brought back to its 13 bytes.
    file.writeQuoted({std::string(10000, 'z')});
    file.close();
  });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ErrorCode::DiskFull);
  EXPECT_EQ(failure->place, "cb2.dat");
  EXPECT_EQ(slurp(target), before);
  EXPECT_EQ(entriesOf(mountPoint()), (std::set<std::string>{"cb2.dat", "filler"}));
  EXPECT_EQ(failureOf([&] { files.file(1); })->code, ErrorCode::BadFileNumber);
}

TEST_F(RecordFileTest, AReadOnlyFileSystemRefusesWriting) {
  if (!mountSmallFilesystem("64k")) GTEST_SKIP() << "no small file system: " << mountRefusal_;
  plant(mountPoint() / "coul.dat", " 6 \r\n");
  // Made read-only only now, as the file had to be planted first.
  ASSERT_EQ(::mount("tmpfs", mountPoint().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  RecordFiles files(mountPoint());
  for (FileMode mode : {FileMode::Output, FileMode::Append}) {
    // A name that does not exist is tried too: being unable to create a file gives the same code
    // as being unable to change one.
    for (const char* name : {"coul.dat", "neuf.dat"}) {
      auto failure = failureOf([&] { files.open(1, name, mode); });
      ASSERT_TRUE(failure) << name;
      EXPECT_EQ(failure->code, ErrorCode::AccessDenied) << name;
    }
  }
  double scheme = 0;
  // Reading is still allowed, and number 1 is free after the four refused openings.
  files.open(1, "coul.dat", FileMode::Input).readItem(scheme);
  EXPECT_EQ(scheme, 6);
}

// A file far larger than the reading buffer: every kind of field, with a
// line end, a quote or a number cut at every offset by the pieces it is
// read in, reads back as a small file of the same lines does; the data end
// at the first byte 26 wherever it falls.
TEST_F(RecordFileTest, ReadsFieldsAcrossThePiecesOfItsBuffer) {
  std::string book;
  // 37 bytes a line: not a divisor of the buffer's size, so that every
  // offset of a line meets a piece's end somewhere.
  const std::string line = " 1234.5 ,\"texte, cite\",  nu  \r\n -7 \r\n";
  constexpr int kLines = 6000;
  for (int i = 0; i < kLines; ++i) book += line;
  // The data ends at byte 222000, that is 6000 lines of 37. The number after the byte 26 must
  // never be returned.
  plant(directory_ / "gros.dat", book +
                                     "\x1a"
                                     " 99 \r\n");
  RecordFiles files(directory_);
  RecordFile& file = files.open(1, "gros.dat", FileMode::Input);
  int lines = 0;
  for (; !file.atEnd(); ++lines) {
    double first = 0;
    double last = 0;
    std::string quoted;
    std::string bare;
    // The blank after 1234.5 and the comma behind it count as one separator. Taking only the blank
    // would leave the comma to be read as an empty text in place of the quoted one.
    file.readItem(first);
    file.readItem(quoted);
    file.readItem(bare);
    file.readItem(last);
    // Stops at the first wrong line and prints its index, where going on would report thousands of
    // shifted fields.
    ASSERT_EQ(first, 1234.5) << lines;
    ASSERT_EQ(quoted, "texte, cite") << lines;
    ASSERT_EQ(bare, "nu") << lines;
    ASSERT_EQ(last, -7) << lines;
  }
  // A larger count would mean the reading went past the byte 26, a smaller one that a field was
  // swallowed where two pieces meet.
  EXPECT_EQ(lines, kLines);
  file.close();
}

// Only a file appended in place hands its new lines over to a save unit;
// any other is refused naming it, and keeps what was written to it.
TEST_F(RecordFileTest, OnlyAnAppendInPlaceIsTakenForASaveUnit) {
  const struct {
    const char* what;
    FileMode mode;
    bool exists;
  } cases[] = {
      {"a file written whole", FileMode::Output, true},
      {"an append to a file not there yet", FileMode::Append, false},
  };
  for (const auto& c : cases) {
    // The first case leaves its file behind, and the second needs it absent. Removing a file that
    // is not there is not an error.
    fs::remove(directory_ / "cb5.dat");
    if (c.exists) plant(directory_ / "cb5.dat", "ancien\r\n");
    RecordFiles files(directory_);
    RecordFile& file = files.open(1, "cb5.dat", c.mode);
    EXPECT_FALSE(file.appendsInPlace()) << c.what;
    file.writeItem(std::string_view("nouveau"));
    const std::optional<RunTimeError> failure = failureOf([&] { file.takeAppend(); });
    ASSERT_TRUE(failure.has_value()) << c.what;
    EXPECT_EQ(failure->code, ErrorCode::BadFileMode) << c.what;
    EXPECT_EQ(failure->place, "cb5.dat") << c.what;
    // Works only because the refused takeAppend left the file open. The comparison that follows
    // shows it kept the text as well.
    file.close();
    EXPECT_EQ(slurp(directory_ / "cb5.dat"), "nouveau") << c.what;
  }
}

// Only an Output file's new contents, all still held and no larger than the
// bound, are handed over whole (and the file closed); any other file is
// left open as it was and written at its close.
TEST_F(RecordFileTest, OnlySmallHeldOutputContentsAreTakenWhole) {
  const std::string big(70 * 1024, 'x');  // more than one piece: it reached the temporary
  const struct {
    const char* what;
    FileMode mode;
    std::string item;
    // The bound is inclusive: 4 bytes are taken with a bound of 4, and 5 are not. For the big text
    // it is set 10 above the size, so that only the bytes already sent to the temporary can be the
    // reason for the refusal.
    std::size_t largest;
    bool taken;
  } cases[] = {
      {"output of the bound's size", FileMode::Output, "abcd", 4, true},
      {"output one byte over the bound", FileMode::Output, "abcde", 4, false},
      {"append under the bound", FileMode::Append, "ab", 4, false},
      {"output handed to its temporary", FileMode::Output, big, big.size() + 10, false},
  };
  for (const auto& c : cases) {
    plant(directory_ / "cb5.dat", "ancien\r\n");
    RecordFiles files(directory_);
    RecordFile& file = files.open(1, "cb5.dat", c.mode);
    file.writeItem(std::string_view(c.item));
    // An empty optional means the file is still open and must be closed by the caller. A value
    // means the file is closed and the caller now holds the only copy of the new contents.
    const std::optional<std::string> contents = file.takeSmallContents(c.largest);
    if (c.taken) {
      EXPECT_EQ(contents, c.item) << c.what;
      EXPECT_EQ(slurp(directory_ / "cb5.dat"), "ancien\r\n") << c.what;
      // The temporary is gone although nothing was published, so the caller has nothing to clean
      // up.
      EXPECT_EQ(entriesOf(directory_), std::set<std::string>{"cb5.dat"}) << c.what;
    } else {
      EXPECT_EQ(contents, std::nullopt) << c.what;
      file.close();
      // An append keeps the planted line in front of the new text, while an output file replaces
      // it.
      const std::string kept = c.mode == FileMode::Append ? "ancien\r\n" : "";
      EXPECT_EQ(slurp(directory_ / "cb5.dat"), kept + c.item) << c.what;
    }
  }
}

}  // namespace
}  // namespace console
