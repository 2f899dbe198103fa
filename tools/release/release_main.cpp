// velmora_release: makes the signing key and the signed packages and version.json of a self-update.

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "package_tools.h"

namespace fs = std::filesystem;
using namespace velmora::release;

namespace {

constexpr const char* kUsage = R"(usage:
  velmora_release keygen <dir>
      writes <dir>/update-key.secret (owner only) and <dir>/update-key.public
  velmora_release publish --key <secret file> --version-code N --version-name X
                          --base-url https://host/path [--notes-file F]
                          [--linux-tree DIR] [--windows-tree DIR] --out DIR
      writes velmora-X-linux.zip / velmora-X-windows.zip and version.json into --out
)";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string errnoText(const fs::path& path)
{
    return path.string() + ": " + std::strerror(errno);
}

// The secret key is created owner-only; it is never readable by anyone else, not even for a moment.
void writeNewFile(const fs::path& path, std::string_view bytes, mode_t mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        if (errno == EEXIST)
            throw std::runtime_error(path.string() + " already exists; refusing to overwrite it");
        throw std::runtime_error("cannot create " + errnoText(path));
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const std::string error = "cannot write " + errnoText(path);
            ::close(fd);
            ::unlink(path.c_str());
            throw std::runtime_error(error);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string error = "cannot write " + errnoText(path);
        ::unlink(path.c_str());
        throw std::runtime_error(error);
    }
}

// The nearest folder at or above dir that holds .git, if any.
std::optional<fs::path> gitWorkTree(const fs::path& dir)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(dir), ec);
    if (ec)
        return std::nullopt;
    for (;;) {
        if (fs::exists(p / ".git", ec))
            return p;
        if (p == p.parent_path())
            return std::nullopt;
        p = p.parent_path();
    }
}

int keygen(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        throw UsageError("keygen takes exactly one folder");
    fs::path dir = fs::path(args[1]).lexically_normal();
    if (!dir.has_filename())
        dir = dir.parent_path();
    if (const auto repo = gitWorkTree(dir))
        std::cerr << "velmora_release: warning: " << dir.string() << " is inside the git work tree " << repo->string()
                  << "; never commit update-key.secret, keep it outside the repository\n";

    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        if (dir.has_parent_path())
            fs::create_directories(dir.parent_path());
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot create " + errnoText(dir));
    } else if (!fs::is_directory(dir)) {
        throw std::runtime_error(dir.string() + " is not a folder");
    }

    const fs::path secretPath = dir / "update-key.secret";
    const fs::path publicPath = dir / "update-key.public";
    // Replacing a key would make every installed copy refuse the next update: never do it silently.
    for (const fs::path& p : {secretPath, publicPath})
        if (fs::exists(fs::symlink_status(p, ec)))
            throw std::runtime_error(p.string()
                                     + " already exists; refusing to overwrite a key (installed copies only accept "
                                       "packages signed with the key they were built with)");

    KeyPair keys = generateKeyPair();
    const std::string publicText = base64(keys.publicKey);
    writeNewFile(secretPath, keys.secretKey, 0600);
    sodium_memzero(keys.secretKey.data(), keys.secretKey.size());
    try {
        writeNewFile(publicPath, publicText + "\n", 0644);
    } catch (...) {
        ::unlink(secretPath.c_str());
        throw;
    }
    std::cout << "-DVELMORA_UPDATE_PUBLIC_KEY=" << publicText << "\n";
    return 0;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool holdsFile(const std::vector<ZipEntry>& entries, const std::string& fileName)
{
    return std::any_of(entries.begin(), entries.end(), [&](const ZipEntry& e) {
        const auto slash = e.name.rfind('/');
        return !e.directory && lower(slash == std::string::npos ? e.name : e.name.substr(slash + 1)) == fileName;
    });
}

// Without a trailing separator, so "a/b/" compares as "a/b".
fs::path normalPath(const fs::path& path)
{
    fs::path p = fs::weakly_canonical(fs::absolute(path)).lexically_normal();
    return p.has_filename() ? p : p.parent_path();
}

bool isInside(const fs::path& path, const fs::path& folder)
{
    const fs::path p = normalPath(path);
    const fs::path f = normalPath(folder);
    auto [fe, pe] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    return fe == f.end();
}

std::string readSecretKey(const fs::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot read the key " + errnoText(path));
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        throw std::runtime_error("the secret key " + path.string() + " is open to group or others (mode " + mode
                                 + "); run chmod 600 on it");
    }
    std::string key = readFile(path);
    if (key.size() != crypto_sign_SECRETKEYBYTES)
        throw std::runtime_error(path.string() + " is not a secret key from velmora_release keygen ("
                                 + std::to_string(key.size()) + " bytes, not "
                                 + std::to_string(crypto_sign_SECRETKEYBYTES) + ")");
    return key;
}

struct Package {
    std::string platform;    // key in version.json, also in the file name
    std::string executable;  // lower case
    fs::path tree;
    std::vector<ZipEntry> entries;
};

int publish(const std::vector<std::string>& args)
{
    static const std::vector<std::string> known = {"--key",      "--version-code", "--version-name", "--base-url",
                                                   "--notes-file", "--linux-tree", "--windows-tree", "--out"};
    std::map<std::string, std::string> opt;
    for (size_t i = 1; i < args.size(); i += 2) {
        if (std::find(known.begin(), known.end(), args[i]) == known.end())
            throw UsageError("unknown option " + args[i]);
        if (i + 1 >= args.size())
            throw UsageError(args[i] + " needs a value");
        if (!opt.emplace(args[i], args[i + 1]).second)
            throw UsageError(args[i] + " given twice");
    }
    for (const char* required : {"--key", "--version-code", "--version-name", "--base-url", "--out"})
        if (!opt.count(required))
            throw UsageError(std::string(required) + " is required");

    const std::string& codeText = opt["--version-code"];
    std::int64_t versionCode = 0;
    const auto [end, ec] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), versionCode);
    if (ec != std::errc() || end != codeText.data() + codeText.size() || versionCode <= 0)
        throw UsageError("--version-code must be a positive whole number, not \"" + codeText + "\"");

    // The name goes into file names and the url.
    const std::string& versionName = opt["--version-name"];
    const bool nameOk = !versionName.empty() && std::isalnum(static_cast<unsigned char>(versionName[0]))
                        && std::all_of(versionName.begin(), versionName.end(), [](unsigned char c) {
                               return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '+';
                           });
    if (!nameOk)
        throw UsageError("--version-name may hold only letters, digits and . - _ +, not \"" + versionName + "\"");

    std::vector<Package> packages;
    if (opt.count("--windows-tree"))
        packages.push_back({"windows", "velmora.exe", opt["--windows-tree"], {}});
    if (opt.count("--linux-tree"))
        packages.push_back({"linux", "velmora", opt["--linux-tree"], {}});
    if (packages.empty())
        throw UsageError("give --linux-tree, --windows-tree or both");

    std::string baseUrl = opt["--base-url"];
    while (baseUrl.ends_with('/'))
        baseUrl.pop_back();
    const std::string scheme = "https://";
    if (!lower(baseUrl).starts_with(scheme) || baseUrl.size() == scheme.size()
        || std::any_of(baseUrl.begin(), baseUrl.end(), [](unsigned char c) { return std::isspace(c); }))
        throw std::runtime_error("--base-url must be an https:// address, not \"" + opt["--base-url"] + "\"");

    std::string secretKey = readSecretKey(opt["--key"]);

    std::string notes;
    if (opt.count("--notes-file")) {
        notes = readFile(opt["--notes-file"]);
        while (!notes.empty() && std::isspace(static_cast<unsigned char>(notes.back())))
            notes.pop_back();
        try {
            (void)nlohmann::json(notes).dump();
        } catch (const nlohmann::json::exception&) {
            throw std::runtime_error(opt["--notes-file"] + " is not UTF-8 text");
        }
    }

    const fs::path out = opt["--out"];
    // Check every tree before writing anything.
    for (Package& p : packages) {
        if (isInside(out, p.tree))
            throw std::runtime_error("--out " + out.string() + " lies inside the " + p.platform + " tree "
                                     + p.tree.string());
        p.entries = treeEntries(p.tree);
        if (!holdsFile(p.entries, p.executable))
            throw std::runtime_error("the " + p.platform + " tree " + p.tree.string() + " holds no file named "
                                     + p.executable);
    }

    fs::create_directories(out);
    const std::string publicKey = publicKeyOf(secretKey);
    nlohmann::ordered_json feed = nlohmann::ordered_json::object();
    for (const Package& p : packages) {
        const std::string zipName = "velmora-" + versionName + "-" + p.platform + ".zip";
        const fs::path zipPath = out / zipName;
        writeZip(zipPath, p.entries);
        const std::string zip = readFile(zipPath);
        const std::string signature = signDetached(zip, secretKey);
        if (!verifyDetached(zip, signature, publicKey))
            throw std::runtime_error("the signature of " + zipPath.string() + " does not verify");
        nlohmann::ordered_json entry;
        entry["versionCode"] = versionCode;
        entry["versionName"] = versionName;
        entry["url"] = baseUrl + "/" + zipName;
        entry["notes"] = notes;
        entry["sha256"] = sha256Hex(zip);
        entry["signature"] = base64(signature);
        feed[p.platform] = std::move(entry);
        std::cout << "wrote " << zipPath.string() << "\n";
    }
    sodium_memzero(secretKey.data(), secretKey.size());
    const fs::path feedPath = out / "version.json";
    writeFile(feedPath, feed.dump(2) + "\n");
    std::cout << "wrote " << feedPath.string() << "\n"
              << "signed for builds with -DVELMORA_UPDATE_PUBLIC_KEY=" << base64(publicKey) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << kUsage;
            return 0;
        }
        if (!args.empty() && args[0] == "keygen")
            return keygen(args);
        if (!args.empty() && args[0] == "publish")
            return publish(args);
        throw UsageError(args.empty() ? "no command given" : "unknown command " + args[0]);
    } catch (const UsageError& e) {
        std::cerr << "velmora_release: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "velmora_release: " << e.what() << "\n";
        return 1;
    }
}
