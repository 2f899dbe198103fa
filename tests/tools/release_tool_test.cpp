#include <fcntl.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zip.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "package_tools.h"

extern char** environ;

namespace velmora::release {
namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "velmora-release-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the built tool; its output goes through files in scratch.
ToolRun runTool(const fs::path& scratch, std::vector<std::string> args)
{
    args.insert(args.begin(), VELMORA_RELEASE_TOOL);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = (scratch / "tool.out").string();
    const std::string errPath = (scratch / "tool.err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error(std::string("cannot start ") + VELMORA_RELEASE_TOOL);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        throw std::runtime_error("waitpid failed");
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(outPath), readFile(errPath)};
}

struct StoredEntry {
    std::string name;
    std::string data;
    unsigned opsys = 0;
    unsigned unixMode = 0;  // file type and permission bits
    std::time_t mtime = 0;
};

// Read back with libzip directly, not through the code under test.
std::vector<StoredEntry> readZip(const fs::path& path)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        throw std::runtime_error("cannot open " + path.string());
    std::vector<StoredEntry> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_t* file = nullptr;
        if (zip_stat_index(zip, index, ZIP_FL_ENC_RAW, &st) != 0
            || zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) != 0
            || !(file = zip_fopen_index(zip, index, 0))) {
            zip_discard(zip);
            throw std::runtime_error("cannot read entry " + std::to_string(i) + " of " + path.string());
        }
        StoredEntry entry{st.name, std::string(st.size, '\0'), opsys, attributes >> 16, st.mtime};
        const zip_int64_t n = zip_fread(file, entry.data.data(), st.size);
        zip_fclose(file);
        if (n != static_cast<zip_int64_t>(st.size)) {
            zip_discard(zip);
            throw std::runtime_error("short read in " + path.string());
        }
        entries.push_back(std::move(entry));
    }
    zip_discard(zip);
    return entries;
}

void makeFile(const fs::path& path, std::string_view data, fs::perms mode)
{
    fs::create_directories(path.parent_path());
    writeFile(path, data);
    fs::permissions(path, mode);
}

unsigned modeOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(PackageTools, EncodesLikeOtherTools)
{
    // RFC 4648 vectors, plus bytes that tell the standard alphabet from the url-safe one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xbf", "+/+/"}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64(bytes), text);
        EXPECT_EQ(fromBase64(text), bytes) << text;
    }
    for (const char* bad : {"Zg", "Zg=", "Zm9v!", "-_-_", "Zm9v\n", "Zg==Zg=="})
        EXPECT_EQ(fromBase64(bad), std::nullopt) << bad;

    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(PackageTools, WriteZipStoresEntriesAsGiven)
{
    TempDir tmp;
    // Unsafe names and links on purpose: the updater's own tests need packages it must refuse.
    const std::vector<ZipEntry> entries = {
        {"app/", "", 0755, true, false},
        {"app/velmora", std::string("\x7f" "ELF\0binary", 11), 0755, false, false},
        {"app/lib", "../../etc", 0777, false, true},
        {"../evil", "x", 0600, false, false},
        {"/abs/file", "", 0644, false, false},
    };
    const fs::path zip = tmp.path() / "p.zip";
    writeZip(zip, entries);

    std::tm epoch{};
    epoch.tm_year = 80;
    epoch.tm_mday = 1;
    epoch.tm_isdst = -1;
    const std::time_t fixedTime = std::mktime(&epoch);

    const std::vector<StoredEntry> stored = readZip(zip);
    ASSERT_EQ(stored.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& e = entries[i];
        const unsigned type = e.directory ? S_IFDIR : e.symlink ? S_IFLNK : S_IFREG;
        SCOPED_TRACE(e.name);
        EXPECT_EQ(stored[i].name, e.name);
        EXPECT_EQ(stored[i].data, e.data);
        EXPECT_EQ(stored[i].opsys, ZIP_OPSYS_UNIX);
        EXPECT_EQ(stored[i].unixMode, type | e.mode);
        EXPECT_EQ(stored[i].mtime, fixedTime);  // so the same tree gives the same package
    }

    writeZip(tmp.path() / "empty.zip", {});
    EXPECT_TRUE(readZip(tmp.path() / "empty.zip").empty());
    EXPECT_THROW(writeZip(tmp.path() / "missing" / "p.zip", entries), std::runtime_error);
}

TEST(ReleaseTool, PublishesSignedPackagesThatKeepTheirModes)
{
    TempDir tmp;
    const fs::path& t = tmp.path();

    // Keys: owner-only secret, the cmake line, a warning inside a git work tree, no overwrite.
    fs::create_directories(t / "repo" / ".git");
    const fs::path keys = t / "repo" / "keys";
    const ToolRun keygen = runTool(t, {"keygen", keys.string()});
    ASSERT_EQ(keygen.code, 0) << keygen.err;
    EXPECT_NE(keygen.err.find("git"), std::string::npos) << keygen.err;
    const std::string secret = readFile(keys / "update-key.secret");
    const std::string publicText = readFile(keys / "update-key.public");
    ASSERT_EQ(secret.size(), 64u);
    EXPECT_EQ(modeOf(keys / "update-key.secret"), 0600u);
    ASSERT_TRUE(publicText.ends_with('\n'));
    const std::string publicB64 = publicText.substr(0, publicText.size() - 1);
    const std::optional<std::string> publicKey = fromBase64(publicB64);
    ASSERT_TRUE(publicKey && publicKey->size() == 32u);
    EXPECT_EQ(publicKeyOf(secret), *publicKey);
    EXPECT_EQ(keygen.out, "-DVELMORA_UPDATE_PUBLIC_KEY=" + publicB64 + "\n");

    const ToolRun again = runTool(t, {"keygen", keys.string()});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
    EXPECT_EQ(readFile(keys / "update-key.secret"), secret);

    // Trees: the executable one folder down beside data; the Windows name in capitals.
    const fs::path linux = t / "linux";
    makeFile(linux / "velmora-1.1.0/bin/velmora", "#!/bin/sh\necho velmora\n", fs::perms(0755));
    makeFile(linux / "velmora-1.1.0/share/materials.json", "[]\n", fs::perms(0644));
    fs::permissions(linux / "velmora-1.1.0", fs::perms(0750));
    makeFile(t / "windows/Velmora/VELMORA.EXE", "MZ", fs::perms(0644));
    writeFile(t / "notes.txt", "Faster start.\nNew beam sizes.\n\n");

    auto publish = [&](const fs::path& out) {
        return runTool(t, {"publish", "--key", (keys / "update-key.secret").string(), "--version-code", "13",
                           "--version-name", "1.1.0", "--base-url", "https://example.com/velmora/", "--notes-file",
                           (t / "notes.txt").string(), "--linux-tree", linux.string(), "--windows-tree",
                           (t / "windows").string(), "--out", out.string()});
    };
    const ToolRun published = publish(t / "out");
    ASSERT_EQ(published.code, 0) << published.err;

    const auto feed = nlohmann::ordered_json::parse(readFile(t / "out/version.json"));
    ASSERT_EQ(feed.size(), 2u);
    for (const std::string platform : {"linux", "windows"}) {
        SCOPED_TRACE(platform);
        const auto& entry = feed.at(platform);
        std::vector<std::string> keysInOrder;
        for (const auto& item : entry.items())
            keysInOrder.push_back(item.key());
        EXPECT_EQ(keysInOrder,
                  (std::vector<std::string>{"versionCode", "versionName", "url", "notes", "sha256", "signature"}));
        const std::string zipName = "velmora-1.1.0-" + platform + ".zip";
        EXPECT_EQ(entry["versionCode"], 13);
        EXPECT_EQ(entry["versionName"], "1.1.0");
        EXPECT_EQ(entry["url"], "https://example.com/velmora/" + zipName);
        EXPECT_EQ(entry["notes"], "Faster start.\nNew beam sizes.");

        std::string zip = readFile(t / "out" / zipName);
        EXPECT_EQ(entry["sha256"], sha256Hex(zip));
        const std::optional<std::string> signature = fromBase64(entry["signature"].get<std::string>());
        ASSERT_TRUE(signature && signature->size() == crypto_sign_BYTES);
        auto verifies = [&] {
            return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                               reinterpret_cast<const unsigned char*>(zip.data()), zip.size(),
                                               reinterpret_cast<const unsigned char*>(publicKey->data()))
                   == 0;
        };
        EXPECT_TRUE(verifies());
        zip[zip.size() / 2] ^= 1;
        EXPECT_FALSE(verifies());
    }

    std::map<std::string, std::pair<unsigned, std::string>> linuxZip;
    for (const StoredEntry& e : readZip(t / "out/velmora-1.1.0-linux.zip")) {
        EXPECT_EQ(e.opsys, ZIP_OPSYS_UNIX) << e.name;
        linuxZip[e.name] = {e.unixMode, e.data};
    }
    const std::map<std::string, std::pair<unsigned, std::string>> expected = {
        {"velmora-1.1.0/", {S_IFDIR | 0750, ""}},
        {"velmora-1.1.0/bin/", {S_IFDIR | 0755, ""}},
        {"velmora-1.1.0/bin/velmora", {S_IFREG | 0755, "#!/bin/sh\necho velmora\n"}},
        {"velmora-1.1.0/share/", {S_IFDIR | 0755, ""}},
        {"velmora-1.1.0/share/materials.json", {S_IFREG | 0644, "[]\n"}},
    };
    EXPECT_EQ(linuxZip, expected);

    // Later time stamps on the tree still give the same bytes, and so the same signature.
    fs::last_write_time(linux / "velmora-1.1.0/bin/velmora", fs::file_time_type::clock::now() + std::chrono::hours(1));
    ASSERT_EQ(publish(t / "out2").code, 0);
    for (const char* name : {"velmora-1.1.0-linux.zip", "velmora-1.1.0-windows.zip", "version.json"})
        EXPECT_EQ(readFile(t / "out2" / name), readFile(t / "out" / name)) << name;
}

TEST(ReleaseTool, RefusesUnsafeInput)
{
    TempDir tmp;
    const fs::path& t = tmp.path();
    ASSERT_EQ(runTool(t, {"keygen", (t / "keys").string()}).code, 0);
    const fs::path key = t / "keys/update-key.secret";
    const fs::path openKey = t / "open.secret";
    makeFile(openKey, readFile(key), fs::perms(0640));
    makeFile(t / "good/velmora", "#!/bin/sh\n", fs::perms(0755));
    makeFile(t / "folder-only/velmora/readme.txt", "", fs::perms(0644));
    makeFile(t / "folder-only/velmora.sh", "", fs::perms(0755));
    makeFile(t / "linked/velmora", "#!/bin/sh\n", fs::perms(0755));
    fs::create_directory_symlink("/etc", t / "linked/etc");

    struct Case {
        const char* what;
        std::map<std::string, std::string> changes;  // an empty value drops the option
        int code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"http address", {{"--base-url", "http://example.com/velmora"}}, 1, "https://"},
        {"no executable, only a folder of its name", {{"--linux-tree", (t / "folder-only").string()}}, 1,
         "no file named velmora"},
        {"Linux executable in the Windows tree", {{"--linux-tree", ""}, {"--windows-tree", (t / "good").string()}}, 1,
         "no file named velmora.exe"},
        {"symbolic link in the tree", {{"--linux-tree", (t / "linked").string()}}, 1, "symbolic link"},
        {"key readable by the group", {{"--key", openKey.string()}}, 1, "chmod 600"},
        {"no tree", {{"--linux-tree", ""}}, 2, "usage:"},
        {"unknown option", {{"--platform", "linux"}}, 2, "usage:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = t / "out";
        std::map<std::string, std::string> options = {
            {"--key", key.string()},           {"--version-code", "13"}, {"--version-name", "1.1.0"},
            {"--base-url", "https://example.com/velmora"}, {"--linux-tree", (t / "good").string()},
            {"--out", out.string()}};
        for (const auto& [name, value] : c.changes)
            value.empty() ? void(options.erase(name)) : void(options[name] = value);
        std::vector<std::string> args = {"publish"};
        for (const auto& [name, value] : options) {
            args.push_back(name);
            args.push_back(value);
        }
        const ToolRun run = runTool(t, args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out)) << "nothing is written on an error";
    }
}

}  // namespace
}  // namespace velmora::release
