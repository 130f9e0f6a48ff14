#include "io/os_file_attributes.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <sys/stat.h>
#if VARNO_HAVE_LINUX_XATTR
#include <sys/xattr.h>
#endif
#include <unistd.h>
#include <vector>

namespace {

bool in_my_groups(gid_t group)
{
    if (group == getegid())
        return true;
    int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    count = getgroups(count, groups.data());
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<std::size_t>(i)] == group)
            return true;
    return false;
}

#if VARNO_HAVE_LINUX_XATTR
// The names of a file's extended attributes, each followed by a NUL, as
// the system lists them; empty where the file system keeps none.
std::string attribute_names(int fd)
{
    for (;;) {
        ssize_t size = flistxattr(fd, nullptr, 0);
        if (size <= 0)
            return {};
        std::string names(static_cast<std::size_t>(size), '\0');
        size = flistxattr(fd, names.data(), names.size());
        if (size >= 0) {
            names.resize(static_cast<std::size_t>(size));
            return names;
        }
        if (errno != ERANGE)
            return {};
    }
}

// Calls `act` with each name of the list, until it answers false.
template <typename Act>
bool each_name(const std::string& names, Act act)
{
    for (std::size_t at = 0; at < names.size();) {
        std::size_t end = names.find('\0', at);
        std::string name = names.substr(at, end - at);
        if (!act(name))
            return false;
        at = end + 1;
    }
    return true;
}

bool listed(const std::string& names, const std::string& name)
{
    return !each_name(names, [&name](const std::string& other) { return other != name; });
}

// The attributes that decide or describe access and belong to the file's
// owner: these must be handed on, or the replacement does not happen.
bool must_be_kept(std::string_view name)
{
    return name.starts_with("user.") || name == "system.posix_acl_access";
}

bool copy_attribute(int from, int to, const std::string& name)
{
    for (;;) {
        ssize_t size = fgetxattr(from, name.c_str(), nullptr, 0);
        if (size < 0)
            return !must_be_kept(name);
        std::string value(static_cast<std::size_t>(size), '\0');
        size = fgetxattr(from, name.c_str(), value.data(), value.size());
        if (size < 0 && errno == ERANGE)
            continue;
        if (size < 0)
            return !must_be_kept(name);
        bool set = fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) == 0;
        return set || !must_be_kept(name);
    }
}

// The new file may have brought attributes of its own (an access control
// list from its folder's default one): those the old file lacks go.
bool drop_attributes_not_in(const std::string& kept, int to)
{
    return each_name(attribute_names(to), [&kept, to](const std::string& name) {
        return listed(kept, name) || fremovexattr(to, name.c_str()) == 0 || !must_be_kept(name);
    });
}

// Every attribute of `from` onto `to`, and none that `from` lacks.
bool hand_on_extended_attributes(int from, int to)
{
    std::string names = attribute_names(from);
    bool copied = each_name(names, [from, to](const std::string& name) { return copy_attribute(from, to, name); });
    return copied && drop_attributes_not_in(names, to);
}
#else
// A system whose extended attributes varno cannot read: the owner, group
// and mode are all there is to hand on.
bool hand_on_extended_attributes(int, int)
{
    return true;
}
#endif

} // namespace

bool os_can_keep_owner(const struct stat& info)
{
    return geteuid() == 0 || (info.st_uid == geteuid() && in_my_groups(info.st_gid));
}

bool os_copy_attributes(int from, int to)
{
    struct stat info {};
    if (fstat(from, &info) != 0)
        return false;
    // The owner first: changing it clears the set-user-ID bits, which the
    // mode then gives back.
    if (fchown(to, info.st_uid, info.st_gid) != 0)
        return false;
    return hand_on_extended_attributes(from, to) && fchmod(to, info.st_mode & 07777) == 0;
}
