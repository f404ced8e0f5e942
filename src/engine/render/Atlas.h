#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace ll {

// Where a cached raster lives: its page, the page's generation when it was
// placed (a page that is cleared gets a new one, so stale places are known
// without visiting them) and its pixels inside the page.
struct AtlasPlace {
    int page = -1;
    uint32_t generation = 0;
    RectI rect{};
};

// Packs rectangles into square pages with shelves (rows of similar height),
// at most maxPages of them. When every page is full the least recently used
// one is cleared and reused: what lived there is placed again on its next use.
// Plain bookkeeping; the pixels are the raster cache's business.
class AtlasPacker {
  public:
    AtlasPacker(int pageSize, int maxPages, int padding = 1);

    // Room for w x h pixels (padding kept around it); false when it can never
    // fit a page. `cleared` is the page emptied to make room, or -1.
    bool Allocate(int w, int h, uint64_t frame, AtlasPlace& out, int& cleared);
    // Still where it was put (its page not cleared since)?
    bool Valid(const AtlasPlace& p) const {
        return p.page >= 0 && p.page < static_cast<int>(pages_.size()) &&
               pages_[p.page].generation == p.generation;
    }
    // A place drawn in this frame: its page is the last to be cleared.
    void Touch(const AtlasPlace& p, uint64_t frame) {
        if (Valid(p)) pages_[p.page].lastUsed = frame;
    }
    void Clear();

    int pageSize() const { return pageSize_; }
    int maxPages() const { return maxPages_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Share of the pages' area handed out, 0..1.
    float Fill() const;
    // Bytes the pages take at 4 bytes a pixel.
    size_t Bytes() const {
        return pages_.size() * static_cast<size_t>(pageSize_) * static_cast<size_t>(pageSize_) * 4;
    }
    // Pages cleared to make room since the start.
    int evictions() const { return evictions_; }

  private:
    struct Shelf {
        int y, h, x;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int top = 0;  // first row below the last shelf
        long long used = 0;
        uint64_t lastUsed = 0;
        uint32_t generation = 1;
    };
    bool PlaceIn(int pageIndex, int w, int h, AtlasPlace& out);
    int pageSize_, maxPages_, padding_;
    std::vector<Page> pages_;
    int evictions_ = 0;
};

}  // namespace ll
