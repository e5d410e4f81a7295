// The append record's bytes: what is written reads back the same, and a
// record written over another in place and torn anywhere by a power cut is
// never taken for a whole one.
#include "console/storage/append_record.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

AppendedFile appendOf(const std::string& name, const std::string& bytes) {
  AppendedFile file;
  file.name = name;
  file.device = 2049;
  file.inode = 131077;
  file.lengthBefore = 120;
  file.dataEnd = 113;
  file.dataHash = 0x1234567890abcdefULL;
  file.tail = std::string("\x1a") + "reste\r";
  file.bytes = bytes;
  return file;
}

RewrittenFile rewriteOf(const std::string& oldBytes, const std::string& newBytes) {
  RewrittenFile file;
  file.name = "compteur.dat";
  file.device = 2049;
  file.inode = 131078;
  file.oldBytes = oldBytes;
  file.newBytes = newBytes;
  return file;
}

TEST(AppendRecord, WhatIsWrittenReadsBack) {
  const std::string entry = "\"58\",\"EDF\",\"1002\",\"62.30\",\"D\",\"03/05\"\r\n";
  for (AppendDecision decision : {AppendDecision::ByTheFiles, AppendDecision::ByTheIntentRecord}) {
    AppendRecord written{
        decision, {appendOf("cb5.dat", entry)}, {rewriteOf(" 57 \r\n", " 58 \r\n")}};
    AppendRecord read;
    ASSERT_EQ(readAppendRecord(appendRecordText(written), "/donnees", read), RecordBytes::Whole);
    EXPECT_EQ(read.decision, decision);
    ASSERT_EQ(read.appends.size(), 1u);
    const AppendedFile& a = read.appends[0];
    EXPECT_EQ(a.target, "/donnees/cb5.dat");
    EXPECT_EQ(a.device, 2049u);
    EXPECT_EQ(a.inode, 131077u);
    EXPECT_EQ(a.lengthBefore, 120);
    EXPECT_EQ(a.dataEnd, 113);
    EXPECT_EQ(a.dataHash, 0x1234567890abcdefULL);
    EXPECT_EQ(a.tail, std::string("\x1a") + "reste\r");
    EXPECT_EQ(a.newLength, static_cast<off_t>(entry.size()));
    EXPECT_EQ(a.newHash, contentHash(entry));
    ASSERT_EQ(read.rewrites.size(), 1u);
    EXPECT_EQ(read.rewrites[0].oldBytes, " 57 \r\n");
    EXPECT_EQ(read.rewrites[0].newBytes, " 58 \r\n");
  }
}

// The run writes each record over the last one in place: a power cut may
// keep any first part of the new bytes over the old ones. None of those
// mixes but the new record itself reads as a whole record.
TEST(AppendRecord, ARecordTornOverAnotherIsCutShort) {
  const AppendRecord older{AppendDecision::ByTheFiles,
                           {appendOf("cb5.dat", "\"57\",\"Gaz\",\"\",\"40\",\"D\",\"02/05\"\r\n")},
                           {}};
  const AppendRecord newer{
      AppendDecision::ByTheFiles,
      {appendOf("cb6.dat", "\"58\",\"EDF\",\"1002\",\"62.30\",\"D\",\"03/06\"\r\n")},
      {rewriteOf(" 57 \r\n", " 58 \r\n")}};
  for (const auto& [first, second] : {std::pair{older, newer}, std::pair{newer, older}}) {
    const std::string before = appendRecordText(first);
    const std::string after = appendRecordText(second);
    for (std::size_t kept = 0; kept < after.size(); ++kept) {
      std::string torn = after.substr(0, kept);
      if (kept < before.size()) torn += before.substr(kept);
      AppendRecord read;
      const RecordBytes found = readAppendRecord(torn, "/donnees", read);
      EXPECT_TRUE(found == RecordBytes::CutShort || torn == before) << kept;
    }
  }
}

TEST(AppendRecord, TheFirstFormIsKnownAndNeverRead) {
  AppendRecord read;
  EXPECT_EQ(readAppendRecord("TRESOVIA ajout 1\n7:cb3.dat 10 10 0:\nfin\n", "/d", read),
            RecordBytes::Unbound);
  EXPECT_EQ(readAppendRecord("TRESOVIA ajout 1\n7:cb3.dat 10 10 0:\n", "/d", read),
            RecordBytes::CutShort);
  EXPECT_EQ(readAppendRecord("", "/d", read), RecordBytes::CutShort);
}

// Only a record under this program's heading is read, whatever else about
// it holds: another heading over the same lines, its end's hash right for
// its own bytes, is none of this program's.
TEST(AppendRecord, OnlyItsOwnHeadingIsRead) {
  const std::string written =
      appendRecordText({AppendDecision::ByTheFiles, {appendOf("cb3.dat", "ligne\r\n")}, {}});
  const std::string heading = "TRESOVIA ajout 2\n";
  ASSERT_EQ(written.rfind(heading, 0), 0u);
  const std::string lines = written.substr(heading.size(), written.rfind("fin ") - heading.size());
  const struct {
    std::string heading;
    RecordBytes read;
  } cases[] = {
      {"TRESOVIA ajout 2\n", RecordBytes::Whole},
      {"TRESOVIA ajout 3\n", RecordBytes::CutShort},
      {"TRESOVIA ajouT 2\n", RecordBytes::CutShort},
  };
  for (const auto& c : cases) {
    const std::string body = c.heading + lines;
    const std::string bytes = body + "fin " + std::to_string(contentHash(body)) + "\n";
    AppendRecord read;
    EXPECT_EQ(readAppendRecord(bytes, "/d", read), c.read) << c.heading;
  }
}

}  // namespace
}  // namespace console
