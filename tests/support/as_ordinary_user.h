#pragma once
// File permissions as an ordinary user meets them, also when the tests run as root (as CI does), where every
// permission check passes and a test of a refused read or write would prove nothing. While it lives, a process
// running as root takes the effective user and group of `nobody`, after handing that user the folders the test works
// in; it becomes root again when it ends. Anyone else runs with their own permissions already, and nothing changes.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

class AsOrdinaryUser {
public:
    // `workFolders` go to the ordinary user with all they hold; they must be reachable from the root folder by
    // anyone (the system's temporary folder is).
    explicit AsOrdinaryUser(const std::vector<std::string>& workFolders)
    {
        if (::geteuid() != 0) {
            return;
        }
        uid_t user = 65534;
        gid_t group = 65534;
        if (const passwd* nobody = ::getpwnam("nobody")) {
            user = nobody->pw_uid;
            group = nobody->pw_gid;
        }
        for (const std::string& folder : workFolders) {
            if (!handOver(folder, user, group)) {
                return;
            }
            std::error_code error;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
                if (!handOver(entry.path().string(), user, group)) {
                    return;
                }
            }
            if (error) {
                m_failure = "cannot list " + folder + ": " + error.message();
                return;
            }
        }
        const int count = ::getgroups(0, nullptr);
        m_groups.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        if (count < 0 || ::getgroups(count, m_groups.data()) != count) {
            m_failure = failed("getgroups");
            return;
        }
        if (::setgroups(0, nullptr) != 0) {
            m_failure = failed("setgroups");
            return;
        }
        m_groupsCleared = true;
        if (::setegid(group) != 0) {
            m_failure = failed("setegid");
            restore();
            return;
        }
        m_groupChanged = true;
        if (::seteuid(user) != 0) {
            m_failure = failed("seteuid");
            restore();
            return;
        }
        m_userChanged = true;
        for (const std::string& folder : workFolders) {
            if (::faccessat(AT_FDCWD, folder.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) != 0) {
                m_failure = failed("the ordinary user cannot reach " + folder);
                return;
            }
        }
    }
    ~AsOrdinaryUser() { restore(); }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    // Empty when the scope runs with an ordinary user's permissions; else why it does not.
    const std::string& failure() const { return m_failure; }

private:
    static std::string failed(const std::string& what) { return what + ": " + std::strerror(errno); }

    bool handOver(const std::string& path, uid_t user, gid_t group)
    {
        if (::lchown(path.c_str(), user, group) != 0) {
            m_failure = failed("chown " + path);
            return false;
        }
        return true;
    }

    // Root again, with its own groups. The saved user is still root, so none of this can be refused.
    void restore()
    {
        if (m_userChanged && ::seteuid(0) != 0) {
            std::abort();
        }
        if (m_groupChanged && ::setegid(0) != 0) {
            std::abort();
        }
        if (m_groupsCleared && ::setgroups(m_groups.size(), m_groups.data()) != 0) {
            std::abort();
        }
        m_userChanged = m_groupChanged = m_groupsCleared = false;
    }

    bool m_groupsCleared = false;
    bool m_groupChanged = false;
    bool m_userChanged = false;
    std::vector<gid_t> m_groups;
    std::string m_failure;
};

} // namespace testsupport
