// The escape entry of our widget library: one table from operation number to what the library
// does with it, built on first use from the rows of every part of the library (escape_rows.h).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/escape_rows.h"
#include "platform/model.h"
#include "platform/transcript.h"
#include "platform/wingui.h"

namespace {

using wl::model;

struct EscapeEntry {
    wl::Coverage coverage = wl::Coverage::Done;
    std::string what;
    EscapeHandler fn;
};

// The escape table, complete: the library's own operations are installed on first use (so that
// every program and test that reaches the escape entry has them all, and a handler a test
// installs later takes the place of the library's). A later part's row takes the place of an
// earlier one's for the same operation.
std::map<int, EscapeEntry>& escape_handlers() {
    static std::map<int, EscapeEntry> table = [] {
        std::map<int, EscapeEntry> t;
        for (auto rows : {wl::queue_escape_rows(), wl::extra_escape_rows(), wl::more_escape_rows()})
            for (const wl::EscapeRow& r : rows)
                for (int op = r.first; op <= r.last; ++op) t[op] = {r.coverage, r.what, r.fn};
        return t;
    }();
    return table;
}

}  // namespace

void set_escape_handler(int op, wl::Coverage coverage, std::string_view what, EscapeHandler fn) {
    escape_handlers()[op] = {coverage, std::string(what), std::move(fn)};
}

void set_escape_handler(int op, EscapeHandler fn) {
    if (fn)
        escape_handlers()[op] = {wl::Coverage::Done, std::string(), std::move(fn)};
    else
        escape_handlers().erase(op);
}

namespace wl {

const char* coverage_name(Coverage c) {
    switch (c) {
        case Coverage::Done: return "done";
        case Coverage::Kept: return "kept, not shown";
        case Coverage::Refused: return "refused";
    }
    return "";
}

std::vector<EscapeOperation> escape_operations() {
    std::vector<EscapeOperation> ops;
    for (const auto& [op, e] : escape_handlers()) ops.push_back({op, e.coverage, e.what});
    return ops;
}

}  // namespace wl

void ESCAPEROUTINE(int op, int p1, int p2, int p3, int p4, int p5, int p6, int& o1, int& o2,
                   char* text, int len) {
    wl::trace_call("ESCAPEROUTINE", op, p1, p2, p3, p4, p5, p6);
    auto& m = model();
    auto it = escape_handlers().find(op);
    if (it != escape_handlers().end() && it->second.fn) {
        const int p[6] = {p1, p2, p3, p4, p5, p6};
        it->second.fn(op, p, o1, o2, text, len);
        return;
    }
    m.escapes.push_back({op, p1, p2, p3, p4, p5, p6});
}
