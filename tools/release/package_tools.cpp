/*
 * Makes and checks Ed25519 signatures, hashes and encodes bytes, and packs a folder tree into a
 * reproducible zip, using libsodium and libzip. Keys, signatures and file contents travel as raw
 * bytes in strings, and library errors are turned into exceptions. For a package, treeEntries
 * reads a folder into sorted entries and writeZip turns these into an archive, which reaches the
 * disk only when it is closed. The functions keep no state of their own between calls; those that
 * make keys, hash, sign or verify initialise libsodium first.
 */
#include "package_tools.h"

#include <sodium.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velmora::release {

namespace fs = std::filesystem;

namespace {

void initSodium()
{
    // sodium_init returns 1 when the library is already initialised, so only negative values are
    // failures and repeated calls are fine.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

const unsigned char* bytesOf(std::string_view s)
{
    // Nothing is copied: the pointer lives as long as the viewed bytes, which need not end in a
    // zero, so the size must be passed along.
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::string zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The message belongs to the error object, so it is copied into a string before zip_error_fini
    // releases it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Closes without writing unless close() succeeded; an error half way leaves no partial zip.
class ZipArchive {
public:
    explicit ZipArchive(const fs::path& path) : m_path(path)
    {
        int code = 0;
        // ZIP_TRUNCATE ignores the content of an existing archive, so old entries do not mix with
        // the new ones.
        m_zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!m_zip)
            throw std::runtime_error("cannot create " + path.string() + ": " + zipErrorText(code));
    }
    ~ZipArchive()
    {
        // Reached with a handle when an exception left the archive unclosed, including one thrown
        // by close() itself, because a failed zip_close does not free the handle.
        if (m_zip)
            zip_discard(m_zip);
    }
    // Two copies would release the same handle twice.
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    zip_t* get() const { return m_zip; }

    [[noreturn]] void fail(const std::string& what) const
    {
        // The text comes from the open handle, so this may only be called before a successful
        // close().
        throw std::runtime_error(what + " in " + m_path.string() + ": " + zip_strerror(m_zip));
    }

    void close()
    {
        if (zip_close(m_zip) != 0)
            fail("cannot write");
        // zip_close has freed the handle by now; clearing it keeps the destructor from discarding
        // it again.
        m_zip = nullptr;
    }

private:
    fs::path m_path;
    zip_t* m_zip = nullptr;
};

}  // namespace

KeyPair generateKeyPair()
{
    initSodium();
    std::string pk(crypto_sign_PUBLICKEYBYTES, '\0');
    std::string sk(crypto_sign_SECRETKEYBYTES, '\0');
    if (crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data())) != 0)
        throw std::runtime_error("crypto_sign_keypair failed");
    return {pk, sk};
}

std::string publicKeyOf(std::string_view secretKey)
{
    initSodium();
    // libsodium takes a bare pointer and reads a fixed 64 bytes, so a shorter key would be read
    // past its end.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        throw std::runtime_error("a secret key has " + std::to_string(crypto_sign_SECRETKEYBYTES) + " bytes, not "
                                 + std::to_string(secretKey.size()));
    std::string pk(crypto_sign_PUBLICKEYBYTES, '\0');
    // A libsodium secret key is the 32-byte seed followed by the public key, so this only extracts
    // the second half.
    if (crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(pk.data()), bytesOf(secretKey)) != 0)
        throw std::runtime_error("crypto_sign_ed25519_sk_to_pk failed");
    return pk;
}

std::string base64(std::string_view bytes)
{
    const int variant = sodium_base64_VARIANT_ORIGINAL;
    // A 32-byte key needs 44 characters, so the length here is 45 and the result is cut to 44.
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), bytesOf(bytes), bytes.size(), variant);
    out.resize(out.size() - 1);  // the encoded length counts the terminating zero
    return out;
}

std::optional<std::string> fromBase64(std::string_view text)
{
    // Four characters hold three bytes, and the extra 3 cover an incomplete last group. 44
    // characters get 36 bytes of room for a 32-byte key.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    const char* end = nullptr;
    // With an end pointer given, the decoder stops at a foreign character and still reports
    // success, so the end must be compared with the end of the text. No characters are ignored: a
    // trailing newline gives nullopt. Empty text decodes to an empty string.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL)
            != 0
        || end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

std::string sha256Hex(std::string_view bytes)
{
    initSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    if (crypto_hash_sha256(digest, bytesOf(bytes), bytes.size()) != 0)
        throw std::runtime_error("crypto_hash_sha256 failed");
    // Two digits per byte and a terminating zero: 32 × 2 + 1 = 65.
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

std::string signDetached(std::string_view message, std::string_view secretKey)
{
    initSodium();
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        throw std::runtime_error("a secret key has " + std::to_string(crypto_sign_SECRETKEYBYTES) + " bytes, not "
                                 + std::to_string(secretKey.size()));
    std::string signature(crypto_sign_BYTES, '\0');
    // The null pointer declines the signature length, which is fixed.
    if (crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytesOf(message),
                             message.size(), bytesOf(secretKey))
        != 0)
        throw std::runtime_error("crypto_sign_detached failed");
    return signature;
}

bool verifyDetached(std::string_view message, std::string_view signature, std::string_view publicKey)
{
    initSodium();
    // The sizes are tested first because the verify call reads fixed lengths. A signature or key
    // of the wrong size yields false, not an exception.
    return signature.size() == crypto_sign_BYTES && publicKey.size() == crypto_sign_PUBLICKEYBYTES
           && crypto_sign_verify_detached(bytesOf(signature), bytesOf(message), message.size(), bytesOf(publicKey)) == 0;
}

void writeZip(const fs::path& path, const std::vector<ZipEntry>& entries)
{
    // The empty archive's 22 bytes are passed with an explicit length because they contain zeros,
    // at which a view made from the bare literal would end.
    if (entries.empty()) {
        // libzip removes an archive left empty; write the end record alone, a valid empty zip.
        writeFile(path, std::string_view("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22));
        return;
    }
    ZipArchive zip(path);
    for (const ZipEntry& entry : entries) {
        const std::string& name = entry.name;
        zip_int64_t index = -1;
        if (entry.directory) {
            index = zip_dir_add(zip.get(), name.c_str(), ZIP_FL_ENC_GUESS);
        } else {
            // The buffer is read at close(); entries outlives it.
            zip_source_t* source = zip_source_buffer(zip.get(), entry.data.data(), entry.data.size(), 0);
            if (!source)
                zip.fail("cannot add " + name);
            // On success the archive owns the source; on failure it stays with the caller, hence
            // the free below. A name that is already in the archive is refused, so duplicate
            // entries end in an exception.
            index = zip_file_add(zip.get(), name.c_str(), source, ZIP_FL_ENC_GUESS);
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0)
            zip.fail("cannot add " + name);
        const auto idx = static_cast<zip_uint64_t>(index);
        if (entry.symlink && zip_set_file_compression(zip.get(), idx, ZIP_CM_STORE, 0) != 0)
            zip.fail("cannot store " + name);
        // An entry marked as both directory and symlink gets the directory type.
        const unsigned type = entry.directory ? S_IFDIR : entry.symlink ? S_IFLNK : S_IFREG;
        // Unix modes sit in the upper 16 bits. A regular file with 0644 is 0100644 octal or
        // 0x81A4, which becomes 0x81A40000. The mask keeps type bits in entry.mode from mixing
        // with the chosen type.
        const zip_uint32_t attributes = static_cast<zip_uint32_t>(type | (entry.mode & 07777)) << 16;
        if (zip_file_set_external_attributes(zip.get(), idx, 0, ZIP_OPSYS_UNIX, attributes) != 0)
            zip.fail("cannot set the attributes of " + name);
        // 1980-01-01 00:00, the earliest DOS time: the file's time stamps do not change the package.
        if (zip_file_set_dostime(zip.get(), idx, 0, (1 << 5) | 1, 0) != 0)
            zip.fail("cannot set the time of " + name);
    }
    zip.close();
}

std::vector<ZipEntry> treeEntries(const fs::path& root)
{
    std::error_code ec;
    // symlink_status does not follow links, so a root that is itself a link to a folder is
    // refused, as is a missing path.
    if (!fs::is_directory(fs::symlink_status(root, ec)))
        throw std::runtime_error(root.string() + " is not a folder");
    std::vector<ZipEntry> entries;
    fs::recursive_directory_iterator it(root, ec);
    if (ec)
        throw std::runtime_error("cannot read " + root.string() + ": " + ec.message());
    // When increment fails, the iterator becomes the end iterator and the loop stops as if
    // finished. The check of ec after the loop is what tells a broken walk from a complete one.
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            break;
        ZipEntry entry;
        // Names are relative to root with forward slashes: root/bin/tool becomes "bin/tool".
        entry.name = path.lexically_relative(root).generic_string();
        entry.mode = static_cast<unsigned>(status.permissions() & fs::perms::all);
        if (fs::is_symlink(status)) {
            throw std::runtime_error(path.string()
                                     + " is a symbolic link; update packages hold no links, copy the file instead");
        } else if (fs::is_directory(status)) {
            // The slash also makes a folder sort before its contents, as "sub/" is a prefix of
            // "sub/a".
            entry.name += '/';
            entry.directory = true;
        } else if (fs::is_regular_file(status)) {
            // Contents are held in memory for the whole tree until the entries are released.
            entry.data = readFile(path);
        } else {
            throw std::runtime_error(path.string() + " is neither a file nor a folder");
        }
        entries.push_back(std::move(entry));
    }
    if (ec)
        throw std::runtime_error("cannot read " + root.string() + ": " + ec.message());
    // Directory iteration has no defined order. Comparing names bytewise makes the order depend on
    // neither the file system nor the locale.
    std::sort(entries.begin(), entries.end(), [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
    return entries;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void writeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot create " + path.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so an error such as a full disk may appear only now. The state
    // is therefore tested after close(), not after write().
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace velmora::release
