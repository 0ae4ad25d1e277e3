// The simulated registry of the application (`app.service<win32::Registry>()`)
// and the runtime's registry functions over it.
//
// One in-process tree under the five roots HKEY_CLASSES_ROOT,
// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS and HKEY_CURRENT_CONFIG.
// A key is named by its full path, parts separated by "\"
// ("HKEY_CURRENT_USER\Printers\DevModePerUser"); key and value names compare
// without regard to ASCII case and keep the spelling they were made with.
// Values are GBK strings, binary blocks or 32-bit numbers.  Subkeys
// enumerate in name order, values in the order they were first made, so
// every listing is the same on every run.
//
// Tests set and read the tree directly (set_string, get, subkeys ...); the
// library calls the runtime's functions (RegistryGet, RegistrySet,
// RegistryKeys, RegistryValues, RegistryDelete), which are journaled and can
// be made to fail by name: `calls.inject("RegistrySet", {win32::Fault::Fail})`.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/runtime/array.h"
#include "platform/runtime/blob.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

namespace win32 {

enum class RegType { String, Binary, ULong };

struct RegValue {
    std::string name;
    RegType type = RegType::String;
    std::string data;          // the text (GBK) or the bytes
    std::uint32_t number = 0;  // ULong values
};

class Registry {
public:
    explicit Registry(rt::Application& app) : app_(app) {}
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // --- keys -----------------------------------------------------------------------
    // false for a path whose root is not one of the five, or with an empty part.
    bool create_key(std::string_view path);
    // Removes the key with everything under it; false when there is none.
    bool delete_key(std::string_view path);
    bool has_key(std::string_view path) const;
    // Names of the subkeys in name order; nullopt when the key does not exist.
    std::optional<std::vector<std::string>> subkeys(std::string_view path) const;

    // --- values (the key is made when missing) --------------------------------------------
    bool set(std::string_view path, RegValue v);
    bool set_string(std::string_view path, std::string_view name, std::string_view text);
    bool set_binary(std::string_view path, std::string_view name, std::string_view bytes);
    bool set_ulong(std::string_view path, std::string_view name, std::uint32_t v);
    std::optional<RegValue> get(std::string_view path, std::string_view name) const;
    bool delete_value(std::string_view path, std::string_view name);
    // Names of the values in the order they were made; nullopt when the key
    // does not exist.
    std::optional<std::vector<std::string>> values(std::string_view path) const;

    // Everything removed (the five roots stay).
    void clear();

private:
    struct Node {
        std::string name;
        std::map<std::string, std::unique_ptr<Node>> children;  // by folded name
        std::vector<RegValue> values;
    };
    Node* walk(std::string_view path, bool create);
    const Node* walk(std::string_view path) const;

    rt::Application& app_;
    std::map<std::string, std::unique_ptr<Node>> roots_;
};

Registry& registry(rt::Application& app = rt::Application::current());

// The runtime's registry functions: 1 on success, -1 on failure (no key or
// value, a value of another type, a refused write).  Each is journaled.
rt::Integer RegistryGet(const rt::String& key, const rt::String& valuename, rt::String& value);
rt::Integer RegistryGet(const rt::String& key, const rt::String& valuename, rt::Blob& value);
rt::Integer RegistryGet(const rt::String& key, const rt::String& valuename, rt::ULong& value);
rt::Integer RegistrySet(const rt::String& key, const rt::String& valuename, const rt::String& value);
rt::Integer RegistrySet(const rt::String& key, const rt::String& valuename, const rt::Blob& value);
rt::Integer RegistrySet(const rt::String& key, const rt::String& valuename, const rt::ULong& value);
// The array is replaced by the names (in the registry's order).
rt::Integer RegistryKeys(const rt::String& key, rt::Array<rt::String>& subkeys);
rt::Integer RegistryValues(const rt::String& key, rt::Array<rt::String>& valuenames);
// Deletes a value, or the key itself when `valuename` is "".
rt::Integer RegistryDelete(const rt::String& key, const rt::String& valuename);

}  // namespace win32
