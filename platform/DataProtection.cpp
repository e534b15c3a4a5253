#include "platform/DataProtection.h"

#include "platform/Settings.h"
#include "ROZuv/Log.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const uint8_t MAGIC[4] = { 'Q', 'V', 'P', '1' };
constexpr size_t KEY_BYTES = crypto_secretbox_KEYBYTES;
constexpr size_t NONCE_BYTES = crypto_secretbox_NONCEBYTES;
constexpr size_t MAC_BYTES = crypto_secretbox_MACBYTES;
constexpr size_t HEADER_BYTES = sizeof(MAGIC) + NONCE_BYTES;

// Holds a key and wipes it when it goes out of scope.
struct KeyStruct
{
    uint8_t Bytes[KEY_BYTES];
    ~KeyStruct() { sodium_memzero(Bytes, sizeof(Bytes)); }
};

bool Sodium_Ready()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool Read_Exactly(int fd, uint8_t* data, size_t count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(fd, data + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    uint8_t extra;
    return ::read(fd, &extra, 1) == 0;   // the file holds the key and nothing else
}

// Reads the user's key. A key file that others could read is narrowed to the user
// before the key is used.
bool Read_Key(const std::string& file_name, KeyStruct* key)
{
    int fd = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
    if (ok && (info.st_mode & 077) != 0) {
        Debug_Printf("Data protection: narrowing the permissions of \"%s\" to its owner\n", file_name.c_str());
        ::fchmod(fd, 0600);
    }
    ok = ok && Read_Exactly(fd, key->Bytes, KEY_BYTES);
    ::close(fd);
    if (!ok) Debug_Printf("Data protection: the key file \"%s\" is not usable\n", file_name.c_str());
    return ok;
}

bool Write_All(int fd, const uint8_t* data, size_t count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(fd, data + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Creates the key file whole (temporary file, then a link that fails when another
// process made the key first, in which case that key is used).
bool Create_Key(const std::string& file_name, KeyStruct* key)
{
    std::string folder = Settings_Folder();
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) break;
    }
    randombytes_buf(key->Bytes, KEY_BYTES);
    std::string temp_name = file_name + ".tmp." + std::to_string(static_cast<long>(::getpid()));
    int fd = ::open(temp_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Debug_Printf("Data protection: cannot create \"%s\" (%s)\n", file_name.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0 && Write_All(fd, key->Bytes, KEY_BYTES) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::link(temp_name.c_str(), file_name.c_str()) != 0) {
        int error = errno;
        ::unlink(temp_name.c_str());
        return error == EEXIST && Read_Key(file_name, key);
    }
    ::unlink(temp_name.c_str());
    if (!ok) Debug_Printf("Data protection: cannot write \"%s\"\n", file_name.c_str());
    return ok;
}

} // namespace

std::string Platform_Data_Protection_Key_File()
{
    return Settings_Folder() + "/UserKey.bin";
}

bool Platform_Protect_Data(const std::vector<uint8_t>& plain, std::vector<uint8_t>* protected_data)
{
    protected_data->clear();
    if (!Sodium_Ready()) return false;
    std::string file_name = Platform_Data_Protection_Key_File();
    KeyStruct key;
    if (!Read_Key(file_name, &key) && !Create_Key(file_name, &key)) return false;

    std::vector<uint8_t> out(HEADER_BYTES + MAC_BYTES + plain.size());
    std::memcpy(out.data(), MAGIC, sizeof(MAGIC));
    uint8_t* nonce = out.data() + sizeof(MAGIC);
    randombytes_buf(nonce, NONCE_BYTES);
    if (crypto_secretbox_easy(out.data() + HEADER_BYTES, plain.data(), plain.size(), nonce, key.Bytes) != 0) {
        return false;
    }
    *protected_data = std::move(out);
    return true;
}

bool Platform_Is_Protected_Form(const std::vector<uint8_t>& data)
{
    return data.size() >= HEADER_BYTES + MAC_BYTES && std::memcmp(data.data(), MAGIC, sizeof(MAGIC)) == 0;
}

bool Platform_Unprotect_Data(const std::vector<uint8_t>& protected_data, std::vector<uint8_t>* plain)
{
    plain->clear();
    if (!Platform_Is_Protected_Form(protected_data)) return false;
    if (!Sodium_Ready()) return false;
    KeyStruct key;
    if (!Read_Key(Platform_Data_Protection_Key_File(), &key)) return false;

    std::vector<uint8_t> out(protected_data.size() - HEADER_BYTES - MAC_BYTES);
    const uint8_t* nonce = protected_data.data() + sizeof(MAGIC);
    if (crypto_secretbox_open_easy(out.data(), protected_data.data() + HEADER_BYTES,
                                   protected_data.size() - HEADER_BYTES, nonce, key.Bytes) != 0) {
        sodium_memzero(out.data(), out.size());
        return false;
    }
    *plain = std::move(out);
    return true;
}
