/*
 * Hands out rectangles inside atlas pages and recycles pages once the limit is reached. Allocate
 * pads the request, tries the existing pages in index order, then opens a new page, and last
 * empties the one with the oldest frame stamp; PlaceIn does the shelf work for all three. Shelves
 * are not freed singly: space comes back only when a whole page is reset, which also raises its
 * generation.
 */
#include "engine/render/Atlas.h"

#include <algorithm>

namespace ll {

AtlasPacker::AtlasPacker(int pageSize, int maxPages, int padding)
    : pageSize_(std::max(pageSize, 1)), maxPages_(std::max(maxPages, 1)), padding_(std::max(padding, 0)) {
    pages_.reserve(static_cast<size_t>(maxPages_));
}

bool AtlasPacker::PlaceIn(int pageIndex, int w, int h, AtlasPlace& out) {
    Page& page = pages_[pageIndex];
    // The lowest shelf that takes it without wasting more than a third of its height.
    Shelf* best = nullptr;
    // For h = 20, shelves 20 to 34 high qualify; a taller one is left for bigger pieces.
    for (Shelf& s : page.shelves)
        if (s.h >= h && s.h * 2 <= h * 3 + 8 && pageSize_ - s.x >= w && (!best || s.h < best->h)) best = &s;
    if (!best) {
        // Shelf heights round up to 4 pixels so labels and sprites of close sizes share them.
        int sh = std::min((h + 3) / 4 * 4, pageSize_);
        if (page.top + sh > pageSize_) return false;
        if (page.shelves.size() == page.shelves.capacity()) page.shelves.reserve(page.shelves.size() + 32);
        page.shelves.push_back({page.top, sh, 0});
        page.top += sh;
        best = &page.shelves.back();
    }
    out.page = pageIndex;
    out.generation = page.generation;
    // The size passed in includes padding, the returned rect does not: 10 x 20 with padding 1
    // arrives as 12 x 22, opens a 24 high shelf, gets its rect at (1, 1), and the next piece
    // starts at x = 12.
    out.rect = {best->x + padding_, best->y + padding_, w - 2 * padding_, h - 2 * padding_};
    best->x += w;
    page.used += static_cast<long long>(w) * h;
    return true;
}

bool AtlasPacker::Allocate(int w, int h, uint64_t frame, AtlasPlace& out, int& cleared) {
    cleared = -1;
    out = {};
    if (w <= 0 || h <= 0) return false;
    const int pw = w + 2 * padding_, ph = h + 2 * padding_;
    if (pw > pageSize_ || ph > pageSize_) return false;
    for (int i = 0; i < static_cast<int>(pages_.size()); ++i)
        if (PlaceIn(i, pw, ph, out)) {
            pages_[i].lastUsed = frame;
            return true;
        }
    if (static_cast<int>(pages_.size()) < maxPages_) {
        pages_.emplace_back();
        pages_.back().shelves.reserve(64);
        pages_.back().lastUsed = frame;
        // An empty page takes anything that passed the size check, since shelf height is capped at
        // the page size.
        return PlaceIn(static_cast<int>(pages_.size()) - 1, pw, ph, out);
    }
    // Every page full: the one drawn least recently starts over.
    int oldest = 0;
    for (int i = 1; i < static_cast<int>(pages_.size()); ++i)
        if (pages_[i].lastUsed < pages_[oldest].lastUsed) oldest = i;
    Page& page = pages_[oldest];
    page.shelves.clear();
    page.top = 0;
    page.used = 0;
    // Places handed out earlier on this page now fail Valid.
    ++page.generation;
    page.lastUsed = frame;
    ++evictions_;
    cleared = oldest;
    return PlaceIn(oldest, pw, ph, out);
}

void AtlasPacker::Clear() {
    for (Page& p : pages_) {
        p.shelves.clear();
        p.top = 0;
        p.used = 0;
        ++p.generation;
    }
}

float AtlasPacker::Fill() const {
    if (pages_.empty()) return 0;
    long long used = 0;
    for (const Page& p : pages_) used += p.used;
    return static_cast<float>(static_cast<double>(used) / (static_cast<double>(pageSize_) * pageSize_ *
                                                           static_cast<double>(pages_.size())));
}

}  // namespace ll
