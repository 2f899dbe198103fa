#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Keys, signatures and zips for update packages. Every failure throws std::runtime_error.
namespace velmora::release {

struct KeyPair {
    std::string publicKey;  // 32 raw bytes
    std::string secretKey;  // 64 raw bytes
};

KeyPair generateKeyPair();
// The public half of a 64-byte Ed25519 secret key.
std::string publicKeyOf(std::string_view secretKey);

std::string base64(std::string_view bytes);  // standard alphabet, padded
std::optional<std::string> fromBase64(std::string_view text);  // nullopt if malformed
std::string sha256Hex(std::string_view bytes);  // 64 lowercase hex digits

std::string signDetached(std::string_view message, std::string_view secretKey);  // 64 raw bytes
bool verifyDetached(std::string_view message, std::string_view signature, std::string_view publicKey);

struct ZipEntry {
    std::string name;      // stored exactly as given; a directory gets a trailing '/' if it has none
    std::string data;      // file content, or the link target when symlink is true
    unsigned mode = 0644;  // unix permission bits
    bool directory = false;
    bool symlink = false;  // stored as a unix symlink entry (S_IFLNK in the external attributes)
};

// Entries in the given order, with a fixed time stamp so equal input gives an equal file.
void writeZip(const std::filesystem::path& zip, const std::vector<ZipEntry>& entries);
// Folders ("sub/") and files below root, sorted by name, with their permission bits.
// Throws on a symbolic link or anything that is neither file nor folder.
std::vector<ZipEntry> treeEntries(const std::filesystem::path& root);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velmora::release
