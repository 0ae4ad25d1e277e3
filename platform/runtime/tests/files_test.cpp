// File names as the library writes them: backslashes, any letter case, GBK
// names; and the kinded handle table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("partsbin_files_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Ico");
        fs::create_directories(root / "res");
        write(root / "Ico" / "UP.gif", "GIF89a");
        write(root / "res" / "ButtonSkin.dll", "skins");
        // On disk the name is UTF-8; inside the library it is GBK.
        write(root / "wav" / rt::gbk_to_utf8("合计金额.mp3"), "ID3");
        rt::files::settings().working_dir = root.string();
        rt::files::settings().resource_dir = (root / "res").string();
    }
    void TearDown() override { fs::remove_all(root); }
    static void write(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    rt::Application app;
    fs::path root;
};

TEST_F(Files, NamesResolveWithBackslashesAnyCaseAndGbk) {
    struct Case {
        const char* name;
        const char* found;  // under root; "" = none
    } cases[] = {
        {"ico\\UP.gif", "Ico/UP.gif"},
        {"ico/up.GIF", "Ico/UP.gif"},
        {".\\ICO\\.\\up.gif", "Ico/UP.gif"},
        {"wav\\合计金额.mp3", "wav/合计金额.mp3"},
        {"ico\\down.gif", ""},
        {"ico", ""},  // a directory is not a file
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string want = *c.found ? (root / rt::gbk_to_utf8(c.found)).lexically_normal().string() : "";
        EXPECT_EQ(rt::files::resolve(rt::String(c.name)), want) << c.name;
    }
    EXPECT_EQ(rt::files::resolve(rt::String::null()), "");
    // A name that is not GBK has no file.
    EXPECT_EQ(rt::files::resolve(rt::String(std::string("\xFF\xFF", 2))), "");
}

TEST_F(Files, ResourcesComeOnlyFromTheResourceDirectory) {
    EXPECT_EQ(rt::files::resolve_resource(rt::String("buttonskin.dll")),
              (root / "res" / "ButtonSkin.dll").string());
    EXPECT_EQ(rt::files::resolve(rt::String("buttonskin.dll")), "");
    EXPECT_EQ(rt::files::resolve_resource(rt::String("ico\\up.gif")), "");
}

TEST_F(Files, WritePathsFindTheirDirectoryAndKeepTheNewName) {
    EXPECT_EQ(rt::files::resolve_for_write(rt::String("ICO\\New.PDF")), (root / "Ico" / "New.PDF").string());
    EXPECT_EQ(rt::files::resolve_for_write(rt::String("ico\\up.gif")), (root / "Ico" / "UP.gif").string());
    EXPECT_EQ(rt::files::resolve_for_write(rt::String("nodir\\x.pdf")), "");
    EXPECT_EQ(rt::files::resolve_for_write(rt::String("ico")), "");
    std::string bytes;
    EXPECT_TRUE(rt::files::read(rt::String("WAV\\合计金额.MP3"), bytes));
    EXPECT_EQ(bytes, "ID3");
    EXPECT_FALSE(rt::files::read(rt::String("wav\\none.wav"), bytes));
}

// A file its writer may not write (another user's, in a folder open to
// all) is refused with the system's reason and stays as it was: no
// replacement passes by the file's own permissions.  Seen by a child that
// runs as an ordinary user.
TEST_F(Files, AReplacementRefusesAFileItsWriterMayNotWrite) {
    if (geteuid() != 0) GTEST_SKIP() << "becoming another user needs the superuser";
    const fs::path folder = root / "shared";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0777));
    write(folder / "theirs.pdf", "earlier");
    fs::permissions(folder / "theirs.pdf", fs::perms(0644));
    const std::string path = (folder / "theirs.pdf").string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        std::string error;
        {
            rt::files::Replacement file(path);
            file.write("new", 3);
            error = file.commit();
        }
        _exit(error == "Permission denied" ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // 3: the replacement went through
    std::vector<fs::path> there;
    for (const auto& e : fs::directory_iterator(folder)) there.push_back(e.path());
    EXPECT_EQ(there, std::vector<fs::path>{folder / "theirs.pdf"});
    std::ifstream in(folder / "theirs.pdf", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "earlier");
}

// The files of a folder, as "name" or "name -> link".
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (e.is_symlink()) name += " -> " + fs::read_symlink(e.path()).string();
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A folder that refuses the file of its own (creating it, or renaming it
// over another user's file in a sticky folder): an earlier file that may
// be written is written in place, keeping its permissions; a replacement
// that ends before commit leaves it as it was and no other file; a new
// name, or a refusal of another kind, fails as before.
TEST_F(Files, AFolderThatRefusesTheFileOfItsOwnHasItsEarlierFileWrittenInPlace) {
    struct Case {
        const char* label;
        int create_part, rename;   // the folder's answers
        bool earlier;              // a file "out.pdf" was there
        bool link;                 // named through a link to it in another folder
        bool commit;               // false: the job ends early
        const char* error;         // of commit(), or of the constructor
        const char* after;         // out.pdf's bytes
    } cases[] = {
        {"no new file in the folder", EACCES, 0, true, false, true, "", "a new and longer print"},
        {"no renaming over another's file", 0, EPERM, true, false, true, "", "a new and longer print"},
        {"through a link", EACCES, 0, true, true, true, "", "a new and longer print"},
        {"ended early, no new file", EACCES, 0, true, false, false, "", "earlier print"},
        {"ended early, no renaming", 0, EPERM, true, false, false, "", "earlier print"},
        {"no earlier file", EACCES, 0, false, false, true, "Permission denied", nullptr},
        {"a rename that fails otherwise", 0, EIO, true, false, true, "Input/output error", "earlier print"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path at = root / ("case" + std::to_string(++n));
        const fs::path real = c.link ? at / "other" : at;
        fs::create_directories(real);
        if (c.earlier) {
            write(real / "out.pdf", "earlier print");
            fs::permissions(real / "out.pdf", fs::perms(0640));
        }
        if (c.link) fs::create_symlink("other/out.pdf", at / "out.pdf");
        const std::vector<std::string> before = listing(at);
        rt::files::settings().faults = {c.create_part, c.rename};
        std::string error;
        {
            rt::files::Replacement file((at / "out.pdf").string());
            error = file.error();
            if (error.empty()) {
                EXPECT_TRUE(file.write("a new and ", 10));
                EXPECT_EQ(slurp(real / "out.pdf"), c.earlier ? "earlier print" : "");
                EXPECT_TRUE(file.write("longer print", 12));
                if (c.commit) error = file.commit();
            }
        }
        rt::files::settings().faults = {};
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(listing(at), before);
        if (c.link) {
            EXPECT_EQ(listing(real), std::vector<std::string>{"out.pdf"});
        }
        if (c.after) {
            EXPECT_EQ(slurp(real / "out.pdf"), c.after);
            EXPECT_EQ(fs::status(real / "out.pdf").permissions(), fs::perms(0640));
        }
    }
}

// The same with real folders: run as an ordinary user, a print over a
// writable file of root's in root's 0755 folder, and in a sticky folder
// open to all.
TEST_F(Files, AnotherUsersFolderHasTheEarlierFileWrittenInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "becoming another user needs the superuser";
    struct Case {
        const char* label;
        fs::perms folder;
    } cases[] = {{"a folder of another user", fs::perms(0755)}, {"a sticky folder", fs::perms(01777)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = root / (c.folder == fs::perms(0755) ? "theirs" : "sticky");
        fs::create_directory(folder);
        fs::permissions(folder, c.folder);
        write(folder / "out.pdf", "earlier print");
        fs::permissions(folder / "out.pdf", fs::perms(0666));
        const std::string path = (folder / "out.pdf").string();
        for (bool commit : {false, true}) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
                std::string error;
                {
                    rt::files::Replacement file(path);
                    error = file.error();
                    if (error.empty() && !file.write("a new and longer print", 22)) error = file.error();
                    if (error.empty() && commit) error = file.commit();
                }
                _exit(error.empty() ? 0 : 3);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << commit;  // 3: the replacement failed
            EXPECT_EQ(listing(folder), std::vector<std::string>{"out.pdf"}) << commit;
            EXPECT_EQ(slurp(folder / "out.pdf"), commit ? "a new and longer print" : "earlier print");
            struct stat st {};
            ASSERT_EQ(stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 0u);
            EXPECT_EQ(st.st_mode & 07777, 0666u);
        }
    }
}

TEST(Handles, KindsAreCountedAndNumbersNeverComeBack) {
    rt::Application app;
    std::int32_t dc = app.allocate_handle(rt::HandleKind::DC);
    std::int32_t bmp = app.allocate_handle(rt::HandleKind::Bitmap);
    std::int32_t bmp2 = app.allocate_handle(rt::HandleKind::Bitmap);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Bitmap), 2u);
    EXPECT_EQ(app.live_handles(rt::HandleKind::DC), 1u);
    EXPECT_EQ(app.kind_of(bmp), rt::HandleKind::Bitmap);
    EXPECT_EQ(app.object_of(bmp), nullptr);
    EXPECT_TRUE(app.release_handle(bmp));
    EXPECT_FALSE(app.release_handle(bmp));
    EXPECT_FALSE(app.is_live_handle(bmp));
    EXPECT_EQ(app.kind_of(bmp), rt::HandleKind::Count_);
    EXPECT_EQ(app.live_handles(rt::HandleKind::Bitmap), 1u);
    std::int32_t next = app.allocate_handle(rt::HandleKind::Bitmap);
    EXPECT_NE(next, bmp);
    EXPECT_GT(next, bmp2);
    app.release_handle(dc);
    app.release_handle(bmp2);
    app.release_handle(next);
    EXPECT_EQ(app.live_handles(), 0u);
}

}  // namespace
