// A store path that is no regular file, or whose SQLite files beside it are not, is refused
// before SQLite opens it: a FIFO would block the run for ever, and a symbolic link for the log
// would be taken for damage.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HttpsTestServer.h"
#include "RecordStore.h"

namespace {

std::string Refusal(const std::string& path, RecordStore::Access access) {
    try {
        RecordStore::Open(path, access);
    } catch (const RecordStoreError& error) {
        return error.Message();
    }
    return "opened";
}

TEST(StoreFiles, AStoreThatIsNoRegularFileIsRefusedBeforeItIsOpened) {
    TestFolder folder;
    const std::string fifo = folder.Path() + "/fifo.sqlite3", zero = folder.Path() + "/zero.sqlite3",
                      dir = folder.Path() + "/dir.sqlite3";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", zero);
    std::filesystem::create_directory(dir);
    struct Case {
        std::string path;
        std::string what;
    };
    for (const Case& c : {Case{fifo, "a FIFO"}, Case{zero, "a device"}, Case{dir, "a directory"}}) {
        for (RecordStore::Access access : {RecordStore::Access::ReadOnly, RecordStore::Access::ReadWrite}) {
            SCOPED_TRACE(c.path);
            EXPECT_EQ(Refusal(c.path, access),
                      "record store " + c.path + ": " + c.what + ", not a regular file; it is left as it is");
        }
    }
}

TEST(StoreFiles, ALogOrSharedMemoryThatIsNoFileOfItsOwnIsToldForWhatItIs) {
    TestFolder folder;
    const std::string store = folder.Path() + "/records.sqlite3";
    RecordStore::Open(store);  // made, and closed
    const std::string elsewhere = folder.Path() + "/elsewhere";
    std::ofstream(elsewhere) << "";
    struct Case {
        std::string suffix;
        bool folder;  // else a symbolic link
        std::string what;
    };
    for (const Case& c : {Case{"-wal", false, "a symbolic link"}, Case{"-shm", false, "a symbolic link"},
                          Case{"-wal", true, "a directory"}}) {
        SCOPED_TRACE(c.suffix);
        const std::string beside = store + c.suffix;
        if (c.folder)
            std::filesystem::create_directory(beside);
        else
            std::filesystem::create_symlink(elsewhere, beside);
        for (RecordStore::Access access : {RecordStore::Access::ReadOnly, RecordStore::Access::ReadWrite})
            EXPECT_EQ(Refusal(store, access), "record store " + store + ": its SQLite file " + beside + " is " +
                                                  c.what + ", not a regular file; it is left as it is");
        std::filesystem::remove(beside);
    }
    EXPECT_EQ(Refusal(store, RecordStore::Access::ReadWrite), "opened");
}

}  // namespace
