/*
 * Implements the registry tree and the runtime's registry functions. Each path is split at "\"
 * separators, its first part is checked against the five root names, and the remaining parts are
 * walked through child maps keyed by folded names, with missing keys made only when asked. Value
 * operations find the node and search its value vector with same_name. The runtime functions
 * reject null arguments, consume an injected fault for their call name, call the tree, and journal
 * each call with 1 or -1 through done.
 */
#include "platform/win32/registry.h"

#include <algorithm>

#include "platform/win32/calls.h"
#include "platform/win32/text.h"

namespace win32 {

namespace {
// The spellings here become the stored names of the root nodes, whatever spelling a caller used.
const char* const kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                              "HKEY_CURRENT_CONFIG"};

// The parts of a path; empty when a part is empty (a doubled or leading
// separator).  A trailing separator is allowed.
std::vector<std::string_view> split(std::string_view path) {
    // Splits the path, so "HKEY_CURRENT_USER\Printers\" gives {"HKEY_CURRENT_USER", "Printers"},
    // while "A\\B", "\" and "" all give an empty vector because of an empty part.
    std::vector<std::string_view> parts;
    std::size_t start = 0, i = 0;
    while (i < path.size()) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c == '\\') {
            parts.push_back(path.substr(start, i - start));
            // The separator is one byte, so the next part starts right after it.
            start = ++i;
        } else {
            // A "\" that is the second byte of a GBK character is no separator.
            i += rt::gbk_char_size(path, i);
        }
    }
    parts.push_back(path.substr(start));
    // A single trailing separator is dropped only when something precedes it, so a lone "" part
    // still fails the check below.
    if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
    for (auto p : parts)
        if (p.empty()) return {};
    return parts;
}

// Returns the first value whose name matches without regard to case, or end().
std::vector<RegValue>::iterator find_value(std::vector<RegValue>& v, std::string_view name) {
    return std::find_if(v.begin(), v.end(), [&](const RegValue& x) { return same_name(x.name, name); });
}
}  // namespace

Registry& registry(rt::Application& app) { return app.service<Registry>(); }

// Answers null for an invalid path, an unknown root, or, when create is false, a missing key.
Registry::Node* Registry::walk(std::string_view path, bool create) {
    auto parts = split(path);
    if (parts.empty()) return nullptr;
    std::string root = fold_case(parts[0]);
    bool known = false;
    for (const char* r : kRoots) known = known || fold_case(r) == root;
    if (!known) return nullptr;
    // roots_ is keyed by the folded name; the root node is made on first use even when create is
    // false.
    auto& slot = roots_[root];
    if (!slot) {
        slot = std::make_unique<Node>();
        // The root keeps the spelling from kRoots, not the caller's.
        for (const char* r : kRoots)
            if (fold_case(r) == root) slot->name = r;
    }
    Node* n = slot.get();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string k = fold_case(parts[i]);
        auto it = n->children.find(k);
        if (it == n->children.end()) {
            if (!create) return nullptr;
            auto child = std::make_unique<Node>();
            // A new child keeps the caller's spelling while the map is keyed by the folded form.
            child->name = std::string(parts[i]);
            it = n->children.emplace(k, std::move(child)).first;
        }
        n = it->second.get();
    }
    return n;
}

const Registry::Node* Registry::walk(std::string_view path) const {
    // Shares the creating walk with create false; this can still add a root node to roots_.
    return const_cast<Registry*>(this)->walk(path, false);
}

bool Registry::create_key(std::string_view path) { return walk(path, true) != nullptr; }

bool Registry::delete_key(std::string_view path) {
    auto parts = split(path);
    // Fewer than two parts is either an invalid path or a root alone, and roots cannot be deleted.
    if (parts.size() < 2) return false;  // the roots stay
    // The parent path is the prefix up to the start of the last part, separator included:
    // "HKEY_CURRENT_USER\A\B" gives "HKEY_CURRENT_USER\A\", which split accepts because trailing
    // separators are allowed.
    std::string parent(path.substr(0, static_cast<std::size_t>(parts.back().data() - path.data())));
    Node* p = walk(parent, false);
    if (!p) return false;
    // Erasing the owning pointer frees the whole subtree under the key.
    return p->children.erase(fold_case(parts.back())) > 0;
}

bool Registry::has_key(std::string_view path) const { return walk(path) != nullptr; }

std::optional<std::vector<std::string>> Registry::subkeys(std::string_view path) const {
    const Node* n = walk(path);
    if (!n) return std::nullopt;
    std::vector<std::string> v;
    // The map is ordered by folded names, so listings follow folded order while answering the
    // stored spellings.
    for (const auto& [k, c] : n->children) v.push_back(c->name);
    return v;
}

bool Registry::set(std::string_view path, RegValue value) {
    // set makes the key and any missing parents; it fails only for a path walk rejects.
    Node* n = walk(path, true);
    if (!n) return false;
    auto it = find_value(n->values, value.name);
    if (it == n->values.end()) n->values.push_back(std::move(value));
    else {
        // Replacing a value may change its type and data, but the name keeps the spelling it was
        // first made with.
        std::string keep = it->name;
        *it = std::move(value);
        it->name = keep;
    }
    return true;
}

bool Registry::set_string(std::string_view path, std::string_view name, std::string_view text) {
    return set(path, RegValue{std::string(name), RegType::String, std::string(text), 0});
}

bool Registry::set_binary(std::string_view path, std::string_view name, std::string_view bytes) {
    return set(path, RegValue{std::string(name), RegType::Binary, std::string(bytes), 0});
}

bool Registry::set_ulong(std::string_view path, std::string_view name, std::uint32_t v) {
    return set(path, RegValue{std::string(name), RegType::ULong, {}, v});
}

std::optional<RegValue> Registry::get(std::string_view path, std::string_view name) const {
    const Node* n = walk(path);
    if (!n) return std::nullopt;
    for (const auto& v : n->values)
        if (same_name(v.name, name)) return v;
    return std::nullopt;
}

bool Registry::delete_value(std::string_view path, std::string_view name) {
    Node* n = walk(path, false);
    if (!n) return false;
    auto it = find_value(n->values, name);
    if (it == n->values.end()) return false;
    n->values.erase(it);
    return true;
}

std::optional<std::vector<std::string>> Registry::values(std::string_view path) const {
    const Node* n = walk(path);
    if (!n) return std::nullopt;
    std::vector<std::string> v;
    for (const auto& x : n->values) v.push_back(x.name);
    return v;
}

// Roots are dropped as well; walk makes them again on demand.
void Registry::clear() { roots_.clear(); }

// --- the runtime's functions ------------------------------------------------------------------

namespace {
// Journals the call and answers the result as a 16-bit runtime Integer.
rt::Integer done(std::string_view call, std::vector<std::string> args, int result) {
    calls().record({std::string(call), std::move(args), arg(result)});
    return rt::Integer(static_cast<std::int16_t>(result));
}

// Consumes one pending Fail or Denied fault injected for this call name.
bool refused(std::string_view call) { return calls().take(call, {Fault::Fail, Fault::Denied}).has_value(); }

std::optional<RegValue> read(const rt::String& key, const rt::String& name) {
    // Short-circuit order means a fault is consumed only when both arguments are non-null.
    if (key.is_null() || name.is_null() || refused("RegistryGet")) return std::nullopt;
    return registry().get(key.str(), name.str());
}
}  // namespace

rt::Integer RegistryGet(const rt::String& key, const rt::String& valuename, rt::String& value) {
    auto v = read(key, valuename);
    bool ok = v && v->type == RegType::String;
    // A value of another type counts as failure and leaves the output untouched.
    if (ok) value = rt::String(v->data);
    return done("RegistryGet", {arg_text(key), arg_text(valuename), ok ? "->" + arg_text(v->data) : "-"},
                ok ? 1 : -1);
}

rt::Integer RegistryGet(const rt::String& key, const rt::String& valuename, rt::Blob& value) {
    auto v = read(key, valuename);
    bool ok = v && v->type == RegType::Binary;
    if (ok) value = rt::Blob(v->data);
    // The journal shows the byte count, not the bytes.
    return done("RegistryGet", {arg_text(key), arg_text(valuename), ok ? arg_out(static_cast<long>(v->data.size())) : "-"},
                ok ? 1 : -1);
}

rt::Integer RegistryGet(const rt::String& key, const rt::String& valuename, rt::ULong& value) {
    auto v = read(key, valuename);
    bool ok = v && v->type == RegType::ULong;
    if (ok) value = rt::ULong(v->number);
    return done("RegistryGet", {arg_text(key), arg_text(valuename), ok ? arg_out(v->number) : "-"}, ok ? 1 : -1);
}

namespace {
rt::Integer write(const rt::String& key, const rt::String& valuename, RegValue v, std::string shown) {
    // The fault check runs only after both null checks pass, as in read.
    bool ok = !key.is_null() && !valuename.is_null() && !refused("RegistrySet");
    if (ok) {
        v.name = valuename.str();
        ok = registry().set(key.str(), std::move(v));
    }
    return done("RegistrySet", {arg_text(key), arg_text(valuename), std::move(shown)}, ok ? 1 : -1);
}
}  // namespace

rt::Integer RegistrySet(const rt::String& key, const rt::String& valuename, const rt::String& value) {
    // A null value is journaled as a failure without consuming any injected fault.
    if (value.is_null()) return done("RegistrySet", {arg_text(key), arg_text(valuename), "null"}, -1);
    return write(key, valuename, RegValue{{}, RegType::String, value.str(), 0}, arg_text(value));
}

rt::Integer RegistrySet(const rt::String& key, const rt::String& valuename, const rt::Blob& value) {
    if (value.is_null()) return done("RegistrySet", {arg_text(key), arg_text(valuename), "null"}, -1);
    std::string bytes(value.bytes().begin(), value.bytes().end());
    std::string shown = "<" + std::to_string(bytes.size()) + " bytes>";
    return write(key, valuename, RegValue{{}, RegType::Binary, std::move(bytes), 0}, shown);
}

rt::Integer RegistrySet(const rt::String& key, const rt::String& valuename, const rt::ULong& value) {
    if (value.is_null()) return done("RegistrySet", {arg_text(key), arg_text(valuename), "null"}, -1);
    return write(key, valuename, RegValue{{}, RegType::ULong, {}, value.get()}, arg(value.get()));
}

namespace {
rt::Integer list(std::string_view call, const rt::String& key, rt::Array<rt::String>& out, bool keys) {
    std::optional<std::vector<std::string>> names;
    // names stays empty on a null key, a refusal or a missing key, and then the output array is
    // left as it was.
    if (!key.is_null() && !refused(call)) names = keys ? registry().subkeys(key.str()) : registry().values(key.str());
    if (names) {
        rt::Array<rt::String> a;
        for (auto& n : *names) a.push_back(rt::String(n));
        out = std::move(a);
    }
    return done(call, {arg_text(key), names ? arg_out(static_cast<long>(names->size())) : "-"}, names ? 1 : -1);
}
}  // namespace

rt::Integer RegistryKeys(const rt::String& key, rt::Array<rt::String>& subkeys) {
    return list("RegistryKeys", key, subkeys, true);
}

rt::Integer RegistryValues(const rt::String& key, rt::Array<rt::String>& valuenames) {
    return list("RegistryValues", key, valuenames, false);
}

rt::Integer RegistryDelete(const rt::String& key, const rt::String& valuename) {
    bool ok = !key.is_null() && !valuename.is_null() && !refused("RegistryDelete");
    // An empty value name deletes the key and everything under it; otherwise only the named value
    // is removed.
    if (ok) ok = valuename.empty() ? registry().delete_key(key.str()) : registry().delete_value(key.str(), valuename.str());
    return done("RegistryDelete", {arg_text(key), arg_text(valuename)}, ok ? 1 : -1);
}

}  // namespace win32
