#include "bytes.h"
#include "children.h"
#include "linux/answerfifo.h"
#include "linux/platformpaths.h"
#include "testsupport.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Answer FIFOs of root and of other users in temporary folders.
struct AnswerFifo : ::testing::Test {
    NTest::CTempDir dir;
    SPlatformPaths sSaved = PlatformPaths();

    void SetUp() override {
        SPlatformPaths s;
        s.szRootFifoFolder = dir.File("root");
        s.szUserFifoFolder = dir.File("user");
        mkdir(s.szUserFifoFolder.c_str(), 0700);
        mkdir(s.szRootFifoFolder.c_str(), 0700);
        SetPlatformPaths(s);
    }
    void TearDown() override { SetPlatformPaths(sSaved); }

    std::string OwnPath() const { return NAnswerFifo::Path(getpid(), geteuid()); }
};

mode_t Mode(const std::string &cszPath) {
    struct stat st;
    return lstat(cszPath.c_str(), &st) == 0 ? st.st_mode : 0;
}

} // namespace

TEST(AnswerFifoPath, FollowsTheEffectiveUser) {
    EXPECT_EQ(NAnswerFifo::Path(4321, 0), "/var/orv-log/orv-4321.logquery.fifo");
    EXPECT_EQ(NAnswerFifo::Path(4321, 1000), "/tmp/orv-4321.logquery.fifo");
}

TEST_F(AnswerFifo, FolderAndFifoGetPrivateModesWhateverTheUmask) {
    rmdir(dir.File("root").c_str());
    const mode_t uiOld = umask(0);
    NAnswerFifo::PrepareRootFolder();
    EXPECT_EQ(Mode(dir.File("root")) & 07777, 0700u);
    chmod(dir.File("root").c_str(), 0777);
    NAnswerFifo::PrepareRootFolder();
    EXPECT_EQ(Mode(dir.File("root")) & 07777, 0700u);
    CFileDesc fd = NAnswerFifo::OpenForReading(getpid());
    umask(uiOld);
    ASSERT_TRUE(fd.IsOpen());
    EXPECT_TRUE(S_ISFIFO(Mode(OwnPath())));
    EXPECT_EQ(Mode(OwnPath()) & 07777, 0600u);
}

TEST_F(AnswerFifo, PlantedLinkOrForeignFifoIsReplacedByTheReaderAndRefusedByTheWriter) {
    if (geteuid() != 0)
        GTEST_SKIP() << "making a FIFO of another user needs root";
    const std::string cszTarget = dir.File("target");
    NTest::WriteFile(cszTarget, "keep");
    const std::string cszForeign = dir.File("foreign.fifo");
    ASSERT_EQ(mkfifo(cszForeign.c_str(), 0666), 0);
    if (chown(cszForeign.c_str(), 65534, 65534) != 0) {
        // Root of a user namespace in which that user is not mapped cannot give the FIFO away.
        if (errno == EINVAL)
            GTEST_SKIP() << "user 65534 is not mapped here";
        FAIL() << "chown: " << errno;
    }
    // A reader on the foreign FIFO, so that only the owner check can refuse it.
    CFileDesc fdForeign(open(cszForeign.c_str(), O_RDWR | O_NONBLOCK));

    for (const std::string &cszPlanted : {cszTarget, cszForeign}) {
        // Writer: a link to a file or FIFO, or another user's FIFO, gets nothing.
        ASSERT_EQ(symlink(cszPlanted.c_str(), OwnPath().c_str()), 0);
        EXPECT_FALSE(NAnswerFifo::Write(getpid(), NAnswerFifo::PlainAnswer(1)));
        unlink(OwnPath().c_str());
        ASSERT_EQ(link(cszPlanted.c_str(), OwnPath().c_str()), 0);
        EXPECT_FALSE(NAnswerFifo::Write(getpid(), NAnswerFifo::PlainAnswer(1)));
        // Reader: replaces it with its own FIFO.
        CFileDesc fd = NAnswerFifo::OpenForReading(getpid());
        ASSERT_TRUE(fd.IsOpen());
        EXPECT_TRUE(S_ISFIFO(Mode(OwnPath())));
        struct stat st;
        ASSERT_EQ(fstat(fd.Get(), &st), 0);
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_TRUE(NAnswerFifo::Write(getpid(), NAnswerFifo::PlainAnswer(1)));
        unlink(OwnPath().c_str());
    }
    EXPECT_EQ(NTest::ReadFile(cszTarget), "keep");
    char ch;
    EXPECT_EQ(read(fdForeign.Get(), &ch, 1), -1); // nothing reached the foreign FIFO
}

TEST_F(AnswerFifo, AnswerForAnEndedProcessIsDroppedAtOnce) {
    // The FIFO of a process that has ended: it exists, but nobody reads it.
    ASSERT_EQ(mkfifo(OwnPath().c_str(), 0600), 0);
    auto start = std::chrono::steady_clock::now();
    NTest::SChildResult r = NTest::RunInChild(
        [] { _exit(NAnswerFifo::Write(getppid(), NAnswerFifo::FormAnswer(0, "{}")) ? 1 : 0); }, 5000);
    EXPECT_TRUE(r.fExited);
    EXPECT_EQ(r.iExitStatus, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(NAnswerFifo::Write(4194304 + 1, NAnswerFifo::PlainAnswer(0))); // no FIFO at all
}

TEST_F(AnswerFifo, ReaderTakesWholeAnswers) {
    CFileDesc fd = NAnswerFifo::OpenForReading(getpid());
    ASSERT_TRUE(fd.IsOpen());
    auto Send = [](const std::string &csz) { ASSERT_TRUE(NAnswerFifo::Write(getpid(), csz)); };

    EXPECT_EQ(NAnswerFifo::FormAnswer(2, "{}"), Bytes({2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, '{', '}'}));
    EXPECT_FALSE(NAnswerFifo::Read(fd.Get(), false)); // nothing there

    // A form answer reaching a plain question is dropped whole; the next answer is intact.
    Send(NAnswerFifo::FormAnswer(0, "{\"a\":1}"));
    EXPECT_FALSE(NAnswerFifo::Read(fd.Get(), false));
    Send(NAnswerFifo::PlainAnswer(1));
    auto a = NAnswerFifo::Read(fd.Get(), false);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->iResp, 1);

    // The same when both are already waiting together: the plain answer is not lost with it.
    Send(NAnswerFifo::FormAnswer(0, "{\"a\":1}"));
    Send(NAnswerFifo::PlainAnswer(2));
    a = NAnswerFifo::Read(fd.Get(), false);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->iResp, 2);
    EXPECT_FALSE(NAnswerFifo::Read(fd.Get(), false));

    Send(NAnswerFifo::FormAnswer(0, "{\"a\":1}"));
    a = NAnswerFifo::Read(fd.Get(), true);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->iResp, 0);
    EXPECT_EQ(a->szJson, "{\"a\":1}");

    // A plain answer to a form carries no values.
    Send(NAnswerFifo::PlainAnswer(2));
    a = NAnswerFifo::Read(fd.Get(), true);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->iResp, 2);
    EXPECT_EQ(a->szJson, "");

    // A length above the cap is never taken as a form.
    const uint64_t uiLen = 5000;
    Send(NAnswerFifo::PlainAnswer(0) + std::string(reinterpret_cast<const char *>(&uiLen), 8) + "{\"a\":\"" +
         std::string(20, 'x') + "\"}");
    a = NAnswerFifo::Read(fd.Get(), true);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->szJson, "");

    Send(NAnswerFifo::PlainAnswer(1));
    NAnswerFifo::Discard(fd.Get());
    EXPECT_FALSE(NAnswerFifo::Read(fd.Get(), false));
}

// Answers that another process wrote and that wait in the FIFO together: a reader takes the first
// whole answer of its kind and drops the rest whole; it never loses one that arrived (and so
// never waits for one already read), nor takes plain answers for a form.
TEST_F(AnswerFifo, AnswersThatArriveTogetherAreToldApart) {
    using NAnswerFifo::FormAnswer;
    using NAnswerFifo::PlainAnswer;
    struct SCase {
        const char *cszName;
        std::vector<std::string> vszWritten; // one write each, by another process
        int iPlain;                          // what a plain reader takes; -1: nothing
        int iForm;                           // what a form reader takes
        const char *cszFormJson;
    };
    const SCase acCases[] = {
        {"four plain answers", {Bytes({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}, 0, 0, ""},
        {"four plain answers, one write each",
         {PlainAnswer(0), PlainAnswer(1), PlainAnswer(0), PlainAnswer(0)},
         0,
         0,
         ""},
        {"plain, then form", {PlainAnswer(1), FormAnswer(2, "{\"a\":1}")}, 1, 1, ""},
        {"form, then plain", {FormAnswer(2, "{\"a\":1}"), PlainAnswer(1)}, 1, 2, "{\"a\":1}"},
        {"two forms, then plain",
         {FormAnswer(0, "{}"), FormAnswer(3, "{\"b\":[]}"), PlainAnswer(3)},
         3,
         0,
         "{}"},
        {"two plain answers, then a form",
         {PlainAnswer(3), PlainAnswer(1), FormAnswer(0, "{\"a\":1}")},
         3,
         3,
         ""},
        {"a form whose values are no object: written plain",
         {FormAnswer(2, "[1]"), PlainAnswer(1)},
         2,
         2,
         ""},
        {"a response the server never writes", {Bytes({9, 0, 0, 0}), PlainAnswer(1)}, -1, -1, ""},
        {"form alone", {FormAnswer(0, " {\"b\":2}")}, -1, 0, " {\"b\":2}"},
        {"three plain answers that look like a form's head",
         {PlainAnswer(3), PlainAnswer(1), PlainAnswer(0)},
         3,
         3,
         ""},
        {"a cut-off answer", {Bytes({1, 0})}, -1, -1, ""},
    };
    CFileDesc fd = NAnswerFifo::OpenForReading(getpid());
    ASSERT_TRUE(fd.IsOpen());
    const pid_t pidReader = getpid();
    for (const SCase &c : acCases) {
        for (const bool fForm : {false, true}) {
            NTest::CChild writer([&] {
                for (const std::string &csz : c.vszWritten)
                    if (!NAnswerFifo::Write(pidReader, csz))
                        _exit(1);
            });
            ASSERT_EQ(writer.Wait().iExitStatus, 0) << c.cszName;
            const std::optional<NAnswerFifo::SAnswer> a = NAnswerFifo::Read(fd.Get(), fForm);
            const int iWanted = fForm ? c.iForm : c.iPlain;
            ASSERT_EQ(a.has_value(), iWanted >= 0) << c.cszName << (fForm ? ", form" : ", plain");
            if (a) {
                EXPECT_EQ(a->iResp, iWanted) << c.cszName;
                EXPECT_EQ(a->szJson, fForm ? c.cszFormJson : "") << c.cszName;
            }
            EXPECT_FALSE(NAnswerFifo::Read(fd.Get(), fForm)) << c.cszName << ": the rest was dropped";
        }
    }
}

TEST_F(AnswerFifo, RemoveAllRemovesOnlyTheAnswerFifosOfTheOwnFolder) {
    const std::string cszOwn = NAnswerFifo::Folder(geteuid()),
                      cszOther = NAnswerFifo::Folder(geteuid() == 0 ? 1 : 0);
    for (const std::string &cszFolder : {cszOwn, cszOther})
        for (const char *csz : {"/orv-1.logquery.fifo", "/orv-22.logquery.fifo", "/orv-3.logquery.txt"})
            NTest::WriteFile(cszFolder + csz, "");
    NAnswerFifo::RemoveAll();
    EXPECT_EQ(Mode(cszOwn + "/orv-1.logquery.fifo"), 0u);
    EXPECT_EQ(Mode(cszOwn + "/orv-22.logquery.fifo"), 0u);
    EXPECT_NE(Mode(cszOwn + "/orv-3.logquery.txt"), 0u);
    EXPECT_NE(Mode(cszOther + "/orv-1.logquery.fifo"), 0u);
}
