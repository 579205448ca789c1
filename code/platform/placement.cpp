/*
 * Turns a model's grid into pixel areas for windows and searches for a place for each dialog.
 * window_area reads a window's widgets and its grid position, and grid_cell converts cells to
 * pixels. windows_overlap and place_dialog compare areas after with_title has grown each one
 * upward by the title bar space. place_dialog scores candidate places with a tuple that compares
 * field by field and keeps the smallest. No function keeps state between calls.
 */
#include "platform/placement.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace wl {

namespace {

// The intersection's width and height come from the nearer far edges minus the farther near edges.
// A zero or negative value on either axis means the areas are apart or only touch. Example:
// {0,0,10,10} and {5,5,10,10} give w = 10-5 = 5 and h = 5, so the area is 25.
long long overlap_area(const Area& a, const Area& b) {
    const long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// A window with the title bar above it.
Area with_title(const Area& a) { return {a.x, a.y - kTitleSpace, a.w, a.h + kTitleSpace}; }

}  // namespace

void grid_cell(const Model& m, int& cell_w, int& cell_h) {
    // A grid count of zero or less falls back to 40-pixel cells. Otherwise the screen is divided
    // by the count, at least 1 pixel; 800 pixels over 20 columns gives 40.
    cell_w = m.grid_nx > 0 ? std::max(m.screen_w / m.grid_nx, 1) : 40;
    cell_h = m.grid_ny > 0 ? std::max(m.screen_h / m.grid_ny, 1) : 40;
}

Area window_area(const Model& m, int id, int bar_h) {
    const Widget* w = m.find(id);
    // An unknown id gives an empty area at the origin.
    if (!w) return {};
    int cell_w = 40, cell_h = 40;
    grid_cell(m, cell_w, cell_h);
    const bool master = w->kind == KIND_MASTER;
    // Sizes are in cells until multiplied below. Without a registered minimum, a master window
    // takes 24 x 18 cells and any other window 12 x 8.
    int cw = w->reg.min_w > 0 ? w->reg.min_w : (master ? 24 : 12);
    int ch = w->reg.min_h > 0 ? w->reg.min_h : (master ? 18 : 8);
    bool has_menu = false, has_status = false;
    for (const int cid : w->children) {
        const Widget* child = m.find(cid);
        if (!child) continue;
        has_menu = has_menu || child->kind == KIND_MENUBAR;
        has_status = has_status || child->kind == KIND_STATUSBAR;
        // Child windows and bars do not widen the content; each bar instead adds bar_h to the
        // height below.
        if (child->is_window() || child->kind == KIND_MENUBAR || child->kind == KIND_STATUSBAR) continue;
        // Any other child reaches from its cell position over its registered size, or over 4 x 1
        // cells when none is registered.
        cw = std::max(cw, child->x + (child->reg.min_w > 0 ? child->reg.min_w : 4));
        ch = std::max(ch, child->y + (child->reg.min_h > 0 ? child->reg.min_h : 1));
    }
    Area a;
    // The width is capped at the screen, or at 200 pixels on a narrower screen; 30 cells of 40 on
    // an 800-pixel screen give 800, not 1200.
    a.w = std::min(cw * cell_w, std::max(m.screen_w, 200));
    const int ph = std::min(ch * cell_h, std::max(m.screen_h, 150));
    a.h = (has_menu ? bar_h : 0) + ph + (has_status ? bar_h : 0);
    a.x = std::clamp(w->x * cell_w, 0, std::max(m.screen_w - a.w, 0));
    // The row counts up from the bottom edge. With screen_h 600, cell_h 30, row 2 and a.h 300, y =
    // 600-(60+300) = 240. A window taller than the screen clamps to 0, its top.
    a.y = std::clamp(m.screen_h - (w->y * cell_h + a.h), 0, std::max(m.screen_h - a.h, 0));
    return a;
}

// Both areas grow by kTitleSpace upward, so a window that starts 10 pixels below another's bottom
// edge still counts as overlapping it.
bool windows_overlap(const Area& a, const Area& b) { return overlap_area(with_title(a), with_title(b)) > 0; }

void place_dialog(const PlaceScene& s, int& x, int& y, int w, int h) {
    // What a place costs, in order: the dialogs it lies on, the master's widgets it covers beyond
    // those its own place covers, the plot it covers, its distance from its own place.
    long long own_rest = 0;
    // The controls already covered at the dialog's own place form a baseline, so only coverage
    // beyond it costs anything.
    for (const Area& r : s.controls) own_rest += overlap_area({x, y, w, h}, r);
    const int x0 = x, y0 = y;
    const auto cost = [&](int cx, int cy) {
        const Area d{cx, cy, w, h};
        long long on_dialogs = 0, plot = 0, rest = 0;
        for (const Area& r : s.dialogs) on_dialogs += overlap_area(with_title(d), with_title(r));
        for (const Area& r : s.plots) plot += overlap_area(d, r);
        for (const Area& r : s.controls) rest += overlap_area(d, r);
        const long long distance = std::llabs(cx - x0) + std::llabs(cy - y0);
        // Tuples compare field by field: any overlap with a dialog outweighs every other field,
        // then extra controls, then plot, then distance.
        return std::make_tuple(on_dialogs, std::max(rest - own_rest, 0LL), plot, distance);
    };
    auto best = cost(x, y);
    // At the own place extra control coverage is zero by construction, so touching no dialog and
    // no plot means nothing can do better.
    if (std::get<0>(best) == 0 && std::get<2>(best) == 0) return;
    // Candidate columns and rows are the own place, both screen edges, and just beside each plot
    // and dialog on either side. Rows leave title bar space above and below. Every column is tried
    // with every row.
    std::vector<int> xs = {x, 0, s.screen_w - w}, ys = {y, kTitleSpace, s.screen_h - h};
    for (const std::vector<Area>* areas : {&s.plots, &s.dialogs})
        for (const Area& r : *areas) {
            xs.push_back(r.x + r.w);
            xs.push_back(r.x - w);
            ys.push_back(r.y + r.h + kTitleSpace);
            ys.push_back(r.y - h - kTitleSpace);
        }
    for (int cx : xs)
        for (int cy : ys) {
            // Candidates are pulled onto the screen; a dialog larger than the screen is pinned at
            // 0.
            cx = std::clamp(cx, 0, std::max(s.screen_w - w, 0));
            cy = std::clamp(cy, 0, std::max(s.screen_h - h, 0));
            const auto c = cost(cx, cy);
            // Only a strictly lower cost replaces the best, so among equal costs the own place
            // wins, and after it the earlier candidate.
            if (!(c < best)) continue;
            best = c;
            x = cx;
            y = cy;
        }
}

}  // namespace wl
