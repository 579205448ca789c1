// Finds, in the program's source, every variable that lives beyond one call: the variables at
// namespace scope (file-scope ones and the shared records) and the static variables of functions
// and classes. Constants (const, constexpr) are not state; an extern declaration names a variable
// defined elsewhere.
#pragma once

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace kvtest {

struct FoundState {
    std::string file;  // path under code/
    std::string name;
    bool operator<(const FoundState& o) const { return std::tie(file, name) < std::tie(o.file, o.name); }
    bool operator==(const FoundState&) const = default;
};

// The text without comments, string and character literals (their quotes kept, emptied) and
// preprocessor lines.
inline std::string code_only(const std::string& src) {
    std::string out;
    std::size_t i = 0;
    bool line_start = true;
    while (i < src.size()) {
        const char c = src[i];
        if (line_start && (c == ' ' || c == '\t')) {
            out += c;
            ++i;
            continue;
        }
        if (line_start && c == '#') {  // a preprocessor line, with its continuations
            while (i < src.size() && !(src[i] == '\n' && src[i - 1] != '\\')) ++i;
            continue;
        }
        line_start = c == '\n';
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            const std::size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? src.size() : end + 2;
            out += ' ';
            continue;
        }
        if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1]))))) {
            // A literal (a digit separator such as 1'000 is no quote).
            std::size_t j = i + 1;
            while (j < src.size() && src[j] != c) j += src[j] == '\\' ? 2 : 1;
            out += c;
            out += c;
            i = j + 1;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

inline std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\n\r");
    if (a == std::string::npos) return "";
    const std::size_t b = s.find_last_not_of(" \t\n\r");
    return s.substr(a, b - a + 1);
}

// The names a declaration statement declares (text without its initializers' braces), or none
// when it declares no variable.
inline std::vector<std::string> declared_names(std::string st, bool is_static_local) {
    st = std::regex_replace(trimmed(st), std::regex(R"(\s+)"), " ");
    if (st.empty()) return {};
    static const std::regex not_variable(
        R"(^(using|typedef|template|namespace|static_assert|friend|extern|return|public|private|protected|case)\b)"
        R"(|^(default|enum|struct|class|union|operator)\b)");
    std::string head = st;
    if (is_static_local) {
        if (!std::regex_search(st, std::regex(R"(^((inline|thread_local)\s+)*static\b)"))) return {};
        head = std::regex_replace(st, std::regex(R"(^((inline|thread_local)\s+)*static\s+)"), "");
    }
    if (std::regex_search(head, not_variable)) return {};
    // The declarator part: up to the first initializer.
    const std::size_t eq = head.find('=');
    // Template arguments say nothing of the variable's constness or kind: left out.
    std::string decl;
    int depth = 0;
    for (const char c : head.substr(0, eq)) {
        if (c == '<') ++depth;
        if (depth == 0) decl += c;
        if (c == '>' && depth > 0) --depth;
    }
    if (std::regex_search(decl, std::regex(R"(\b(const|constexpr)\b)"))) return {};
    if (decl.find('(') != std::string::npos) return {};  // a function
    if (decl.find("operator") != std::string::npos) return {};
    // Declarators separated by commas outside angle brackets.
    std::vector<std::string> names;
    int angle = 0;
    std::string part;
    const auto take = [&](const std::string& p) {
        std::string d = p;
        const std::size_t cut = d.find_first_of("={[");
        if (cut != std::string::npos) d = d.substr(0, cut);
        std::smatch m;
        if (std::regex_search(d, m, std::regex(R"(([A-Za-z_]\w*)\s*$)"))) names.push_back(m[1]);
    };
    // Initializers of later declarators: drop what follows each '=' up to the next top-level comma.
    std::string rest = head;
    bool in_init = false;
    for (const char c : rest) {
        if (c == '<') ++angle;
        if (c == '>') --angle;
        if (c == ',' && angle == 0) {
            if (!part.empty()) take(part);
            part.clear();
            in_init = false;
            continue;
        }
        if (c == '=') in_init = true;
        if (!in_init) part += c;
    }
    if (!part.empty()) take(part);
    return names;
}

// Every variable that lives beyond one call in the file `text`.
inline std::vector<std::string> state_in(const std::string& source) {
    const std::string text = code_only(source);
    std::vector<std::string> found;
    // The kind of each open brace: a namespace or extern block (its statements are at namespace
    // scope), a class body (or a function), or an initializer/body whose statement goes on after it.
    enum Kind { Ns, ClassBody, Body, Init };
    std::vector<Kind> open;
    std::string chunk;      // the statement so far at the current level
    const auto ns_scope = [&] {
        for (const Kind k : open)
            if (k != Ns) return false;
        return true;
    };
    const auto in_class = [&] { return !open.empty() && open.back() == ClassBody; };
    std::vector<std::string> saved;  // the statement outside each open Init brace
    int parens = 0;  // open parentheses of the statement: braces inside them are values
    for (const char c : text) {
        if (c == '(') ++parens;
        if (c == ')' && parens > 0) --parens;
        if (c == '{' && parens > 0) {
            saved.push_back(chunk + " ");
            chunk.clear();
            open.push_back(Init);
            continue;
        }
        if (c == '{') {
            const std::string st = trimmed(std::regex_replace(chunk, std::regex(R"(\s+)"), " "));
            Kind k = Body;
            if (std::regex_search(st, std::regex(R"(^(inline\s+)?namespace\b|^extern ""$)"))) {
                k = Ns;
            } else if (std::regex_search(st, std::regex(R"(^(template\s*<.*>\s*)?(struct|class|union|enum)\b)")) &&
                       st.find('=') == std::string::npos && st.find('(') == std::string::npos) {
                k = ClassBody;
            } else if (ns_scope() || in_class()) {
                // A variable initialised with braces, `= [] {` or `name{`: the statement goes on.
                const std::size_t eq = st.find('=');
                const std::size_t paren = st.find('(');
                if (eq != std::string::npos && (paren == std::string::npos || eq < paren)) k = Init;
                else if (paren == std::string::npos && !st.empty() &&
                         !std::regex_search(st, std::regex(R"((->|\)|const|override|noexcept)\s*$)")))
                    k = Init;
            } else {
                const std::size_t eq = st.find('=');
                const std::size_t paren = st.find('(');
                if (std::regex_search(st, std::regex(R"(^((inline|thread_local)\s+)*static\b)")) &&
                    ((eq != std::string::npos && (paren == std::string::npos || eq < paren)) ||
                     paren == std::string::npos))
                    k = Init;
            }
            if (k == Init) {
                saved.push_back(chunk + " ");
                chunk.clear();
            } else {
                chunk.clear();
            }
            open.push_back(k);
            continue;
        }
        if (c == '}') {
            const Kind k = open.empty() ? Body : open.back();
            if (!open.empty()) open.pop_back();
            if (k == Init) {
                chunk = saved.back();
                saved.pop_back();
            } else {
                chunk.clear();
                if (k == ClassBody) chunk = "CLASSBODY ";
            }
            continue;
        }
        if (c == ';') {
            std::string st = trimmed(chunk);
            chunk.clear();
            bool after_body = st.rfind("CLASSBODY", 0) == 0;
            if (after_body) {
                st = trimmed(st.substr(9));
                if (st.empty() || !ns_scope()) continue;
                // `struct T {...} NAME;`
                for (const std::string& n : declared_names("T " + st, false)) found.push_back(n);
                continue;
            }
            // Inside an initializer (a lambda's body among them) only a static variable is state.
            if (!open.empty() && !ns_scope() && open.back() == Init) {
                for (const std::string& n : declared_names(st, true)) found.push_back(n);
                continue;
            }
            if (ns_scope()) {
                for (const std::string& n : declared_names(st, false)) found.push_back(n);
            } else {
                for (const std::string& n : declared_names(st, true)) found.push_back(n);
            }
            continue;
        }
        chunk += c;
    }
    return found;
}

// Every such variable under `code_dir` (.cpp and .h files).
inline std::set<FoundState> state_in_sources(const std::string& code_dir) {
    std::set<FoundState> all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(code_dir)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string rel = std::filesystem::relative(entry.path(), code_dir).generic_string();
        for (const std::string& name : state_in(ss.str())) all.insert({rel, name});
    }
    return all;
}

}  // namespace kvtest
