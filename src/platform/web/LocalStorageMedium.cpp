#include "platform/web/LocalStorageMedium.h"

#include <emscripten.h>

#include <cstdlib>

namespace platform::web {
namespace {

// Each returns a malloc'ed buffer (or null) and sets *status: 0 done, 1 nothing stored,
// 2 failed (the text is then the reason). Storage may be switched off or full, and then
// every access throws.
//
// The text is kept one byte a character, so any bytes come back exactly as they were, also
// those that are not UTF-8; for the store's own text (ASCII escapes, UTF-8 values) that reads
// as the text itself apart from the non-ASCII values.
// clang-format off
EM_JS(void, ls_define_helpers, (), {
    Module.lsNewString = (s) => {
        const n = lengthBytesUTF8(s) + 1;
        const p = _malloc(n);
        stringToUTF8(s, p, n);
        return p;
    };
});

EM_JS(char*, ls_get, (const char* key, int* size, int* status), {
    try {
        const v = window.localStorage.getItem(UTF8ToString(key));
        HEAP32[status >> 2] = v === null ? 1 : 0;
        if (v === null) return 0;
        const p = _malloc(v.length + 1);
        for (let i = 0; i < v.length; ++i) HEAPU8[p + i] = v.charCodeAt(i) & 255;
        HEAP32[size >> 2] = v.length;
        return p;
    } catch (e) {
        HEAP32[status >> 2] = 2;
        const why = String(e && e.name || e);
        HEAP32[size >> 2] = lengthBytesUTF8(why);
        return Module.lsNewString(why);
    }
});

EM_JS(char*, ls_set, (const char* key, const char* bytes, int size, int* status), {
    try {
        let v = "";
        for (let i = 0; i < size; i += 8192)
            v += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(size, i + 8192)));
        window.localStorage.setItem(UTF8ToString(key), v);
        HEAP32[status >> 2] = 0;
        return 0;
    } catch (e) {
        HEAP32[status >> 2] = 2;
        return Module.lsNewString(String(e && e.name || e));
    }
});

// Copies KEY to the first free KEY.damaged[.N] and removes KEY; returns the new name.
EM_JS(char*, ls_keep_aside, (const char* key, int* status), {
    try {
        const s = window.localStorage;
        const k = UTF8ToString(key);
        const v = s.getItem(k);
        for (let n = 0; n < 1000; ++n) {
            const aside = k + ".damaged" + (n ? "." + n : "");
            if (s.getItem(aside) !== null) continue;
            s.setItem(aside, v === null ? "" : v);
            s.removeItem(k);
            HEAP32[status >> 2] = 0;
            return Module.lsNewString(aside);
        }
        HEAP32[status >> 2] = 2;
        return Module.lsNewString("no free name");
    } catch (e) {
        HEAP32[status >> 2] = 2;
        return Module.lsNewString(String(e && e.name || e));
    }
});
// clang-format on

std::string Take(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

std::string Take(char* s, int size) {
    std::string out = s ? std::string(s, static_cast<std::size_t>(size)) : std::string();
    std::free(s);
    return out;
}

}  // namespace

LocalStorageMedium::LocalStorageMedium(std::string key) : key_(std::move(key)) {
    ls_define_helpers();
}

std::optional<std::string> LocalStorageMedium::Read(std::string& error) {
    int status = 0;
    int size = 0;
    char* bytes = ls_get(key_.c_str(), &size, &status);
    std::string text = Take(bytes, size);
    if (status == 0) return text;
    if (status == 2) error = text;
    return std::nullopt;
}

bool LocalStorageMedium::Write(const std::string& text, std::string& error) {
    int status = 0;
    std::string why =
        Take(ls_set(key_.c_str(), text.data(), static_cast<int>(text.size()), &status));
    if (status == 0) return true;
    error = why;
    return false;
}

std::string LocalStorageMedium::KeepAside(std::string& error) {
    int status = 0;
    std::string name = Take(ls_keep_aside(key_.c_str(), &status));
    if (status == 0) return "'" + name + "'";
    error = name;
    return {};
}

}  // namespace platform::web
