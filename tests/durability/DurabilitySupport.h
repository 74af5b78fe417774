#pragma once
// Pieces the durability tables share: children that play and report over a
// pipe, files read as bytes, a text table, a restart as another user.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace durability {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Every file of a folder (not below it) by name, with its bytes.
inline std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

/// How a child ended: "exit N" or "signal N".
inline std::string HowItEnded(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL ? "SIGKILL" : "signal " + std::to_string(WTERMSIG(status));
    return "?";
}

/// Runs `body` in a child that writes records of type T to the pipe it is
/// given, and collects them; returns the child's wait status.
template <class T>
int RunChild(const std::function<void(int fd)>& body, std::vector<T>& records) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::close(fds[0]);
        body(fds[1]);
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(fds[1]);
    T record{};
    while (::read(fds[0], &record, sizeof record) == static_cast<ssize_t>(sizeof record)) records.push_back(record);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

template <class T>
void Send(int fd, const T& record) {
    if (::write(fd, &record, sizeof record) != static_cast<ssize_t>(sizeof record)) ::_exit(2);
}

/// Runs `body` in a child that has given up root (uid/gid 65534) when the
/// test runs as root, since root may write any file: a read-only file is only
/// read-only to someone else. The child's text comes back with its exit code.
inline int AsPlainUser(const std::function<int(std::string& said)>& body, std::string& said) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(9);
        std::string text;
        const int code = body(text);
        if (!text.empty() && ::write(fds[1], text.data(), text.size()) < 0) ::_exit(2);
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(fds[1]);
    char buf[512];
    ssize_t n;
    said.clear();
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) said.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A text table, columns as wide as their widest cell.
class TextTable {
public:
    explicit TextTable(std::vector<std::string> header) { rows_.push_back(std::move(header)); }
    void Add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
    std::string Text() const {
        std::vector<std::size_t> width;
        for (const auto& row : rows_)
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (width.size() <= c) width.push_back(0);
                width[c] = std::max(width[c], row[c].size());
            }
        std::ostringstream out;
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            for (std::size_t c = 0; c < rows_[r].size(); ++c) {
                out << rows_[r][c];
                if (c + 1 < rows_[r].size()) out << std::string(width[c] - rows_[r][c].size() + 2, ' ');
            }
            out << '\n';
            if (r == 0) {
                std::size_t total = 0;
                for (std::size_t w : width) total += w + 2;
                out << std::string(total - 2, '-') << '\n';
            }
        }
        return out.str();
    }

private:
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace durability
