// The save of an import failing: before its first file is in place nothing
// is imported; once one is, the next start of tresovia finishes it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/storage/save_recovery.h"
#include "console/storage/system_calls.h"
#include "console/text/exit_status.h"
#include "tests/bookimport/import_fixture.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/folder_state.h"

namespace {

using import_testing::counterLine;
using import_testing::ImportTest;

// Imports a statement covering two months while file calls are made to fail, then checks the exit
// status, the French message and the files left in the folder. The first test lets the error fall
// on cb1.dat and expects the folder unchanged. The second blocks only the renames onto
// compteur.dat, then runs the recovery and expects both months and the counter. The injected
// failures outlive the call that sets them, so each test lifts its own before going on.
const char* const kStatement =
    "Date;Libellé;Montant\n05/01/2027;EDF;-60\n03/02/2027;VIR SALAIRE;1800\n";
// The sign moves into a letter: -60 is stored as "60.00" with "D", and 1800 in February as
// "1800.00" with "R".
const char* const kJanuary = "\"1\",\"EDF\",\"\",\"60.00\",\"D\",\"05/01/2027\"\r\n";
const char* const kFebruary = "\"1\",\"VIR SALAIRE\",\"\",\"1800.00\",\"R\",\"03/02/2027\"\r\n";

// Every rename onto compteur.dat refused, as a disk that keeps refusing
// would; the other renames go through.
class CounterRenameRefused {
 public:
  CounterRenameRefused() : before_(console::systemCalls()) {
    // The real rename is kept before the table is changed; read afterwards, it would be refuse
    // itself, which would then call itself without end.
    own() = before_.rename;
    console::systemCalls().rename = &refuse;
  }
  ~CounterRenameRefused() { console::systemCalls() = before_; }

 private:
  // Static because refuse is installed as a plain function pointer and has no object to read
  // before_ from.
  static decltype(console::SystemCalls::rename)& own() {
    static decltype(console::SystemCalls::rename) rename = nullptr;
    return rename;
  }
  static int refuse(const char* from, const char* to) {
    const std::string target(to);
    // The leading slash makes the whole file name match, not just its ending.
    if (target.ends_with("/compteur.dat")) {
      errno = EACCES;
      return -1;
    }
    return own()(from, to);
  }
  console::SystemCalls before_;
};

using ImportSave = ImportTest;

TEST_F(ImportSave, AFailureBeforeTheFirstFileIsInPlaceImportsNothing) {
  struct Case {
    console::FileCall call;
    int error;
    const char* said;  // after "tresovia_import : "
  };
  const Case cases[] = {
      {console::FileCall::Write, ENOSPC,
       "sauvegarde impossible : Disque saturé (cb1.dat) ; rien n'est importé\n"},
      {console::FileCall::Rename, EACCES,
       "sauvegarde impossible : Accès refusé (cb1.dat) ; rien n'est importé\n"},
  };
  const std::string path = statement("r.csv", kStatement);
  for (const Case& c : cases) {
    const auto before = testing_support::folderState(folder.path());
    console::injectFileFailure(c.call, 1, c.error);
    const auto run = import({"--compte", "1", path});
    // Lifted before the folder is read again and the next case starts.
    console::clearFileFailure();
    EXPECT_EQ(run.status, console::kExitBooksUnsaved) << c.said;
    EXPECT_EQ(run.err, std::string("tresovia_import : ") + c.said);
    EXPECT_EQ(testing_support::folderState(folder.path()), before) << c.said;
  }
}

TEST_F(ImportSave, AFailureOnceAFileIsInPlaceIsFinishedByTheNextStart) {
  const std::string path = statement("r.csv", kStatement);
  testing_support::ProgramOutcome run;
  {
    // The block ends the refusal before the recovery, which has to put compteur.dat in place.
    CounterRenameRefused refused;
    run = import({"--compte", "1", path});
  }
  EXPECT_EQ(run.status, console::kExitBooksUnsaved);
  EXPECT_EQ(run.err,
            "tresovia_import : sauvegarde interrompue : Accès refusé (compteur.dat, achevée au "
            "prochain démarrage) : lancez tresovia, qui l'achève\n");
  console::recoverInterruptedSaves(folder.path());
  EXPECT_EQ(month(1), kJanuary);
  EXPECT_EQ(month(2), kFebruary);
  EXPECT_EQ(folder.read("compteur.dat"), counterLine(59, 14));
}

}  // namespace
