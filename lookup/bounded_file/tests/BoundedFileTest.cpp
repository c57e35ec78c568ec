#include "BoundedFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <csignal>
#include <thread>

namespace {

class Folder {
public:
    Folder() {
        char name[] = "/tmp/bounded-file-test-XXXXXX";
        if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp");
        path_ = name;
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string operator/(const char* name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

TEST(ReadBoundedFile, ReadsARegularFileWithinItsLimitAndRefusesTheRest) {
    Folder folder;
    std::ofstream(folder / "small") << "0123456789";
    std::ofstream(folder / "large") << "01234567890";
    // 3 GiB of nothing: refused by its size, not read.
    ASSERT_EQ(::truncate((std::ofstream(folder / "sparse"), folder / "sparse").c_str(), 3LL << 30), 0);
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory_symlink(folder.Path(), folder / "to-folder");
    std::filesystem::create_symlink("/dev/zero", folder / "to-zero");

    struct Case {
        std::string path;
        std::optional<std::string> text;
        std::string error;
    };
    const Case cases[] = {
        {folder / "small", "0123456789", ""},
        {folder / "large", std::nullopt, "larger than 10 bytes, the most that is read"},
        {folder / "sparse", std::nullopt, "larger than 10 bytes, the most that is read"},
        {folder.Path(), std::nullopt, "a directory, not a regular file of at most 10 bytes"},
        {folder / "to-folder", std::nullopt, "a directory, not a regular file of at most 10 bytes"},
        {folder / "fifo", std::nullopt, "a FIFO, not a regular file of at most 10 bytes"},
        {"/dev/zero", std::nullopt, "a device, not a regular file of at most 10 bytes"},
        {folder / "to-zero", std::nullopt, "a device, not a regular file of at most 10 bytes"},
        {"/dev/null", std::nullopt, "a device, not a regular file of at most 10 bytes"},
        {"/proc/self/mem", std::nullopt, "Input/output error"},
        {folder / "missing", std::nullopt, "No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ReadBoundedFile(c.path, 10, error), c.text) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

// Standard input, here a pipe fed without end, is read to one byte past the limit and no further.
TEST(ReadBoundedFile, StandardInputUpToItsLimit) {
    std::signal(SIGPIPE, SIG_IGN);  // the writer meets a closed pipe
    const int saved = ::dup(STDIN_FILENO);
    for (const std::string& fed : {std::string("short input"), std::string(1 << 20, 'x')}) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        std::thread writer([&] {
            [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], fed.data(), fed.size());
            ::close(pipeFds[1]);
        });
        ::dup2(pipeFds[0], STDIN_FILENO);
        ::close(pipeFds[0]);
        std::string error;
        std::optional<std::string> text = ReadBoundedFile("-", 1000, error);
        ::dup2(saved, STDIN_FILENO);  // the writer ends once its reader is gone
        writer.join();
        if (fed.size() <= 1000) {
            EXPECT_EQ(text, fed);
        } else {
            EXPECT_FALSE(text);
            EXPECT_EQ(error, "larger than 1000 bytes, the most that is read");
        }
    }
    ::close(saved);
}

TEST(LimitText, NamesALimitInItsLargestWholeUnit) {
    EXPECT_EQ(LimitText(4u << 20), "4 MiB");
    EXPECT_EQ(LimitText(512u << 10), "512 KiB");
    EXPECT_EQ(LimitText(1000), "1000 bytes");
    EXPECT_EQ(LimitText((1u << 20) + 1), "1048577 bytes");
}

}  // namespace
