#include "platform/render/LayerCache.h"

#include <algorithm>
#include <cstring>

namespace platform::render {
namespace {

// A source is told apart from itself a frame earlier by a hash of its draws.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

std::uint64_t Bits(Rect r) {
    return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(r.x)) << 48) ^
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(r.y)) << 32) ^
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(r.w)) << 16) ^
           static_cast<std::uint16_t>(r.h);
}

std::uint64_t Hash(const DrawCommand& c, std::string_view text) {
    std::uint64_t h =
        Mix(static_cast<std::uint64_t>(c.op) | (static_cast<std::uint64_t>(c.blend) << 8),
            c.clipped ? Bits(c.clip) : 1);
    h = Mix(h, Bits(c.a));
    h = Mix(h, Bits(c.b));
    for (const float f : c.f) h = Mix(h, Bits(f));
    h = Mix(h, Bits(c.color.r) ^ (Bits(c.color.g) << 32));
    h = Mix(h, Bits(c.color.b) ^ (Bits(c.color.a) << 32));
    h = Mix(h, reinterpret_cast<std::uintptr_t>(c.sprite));
    h = Mix(h, static_cast<std::uint64_t>(c.size) ^ (static_cast<std::uint64_t>(c.least) << 32));
    for (const char ch : text) h = Mix(h, static_cast<unsigned char>(ch));
    return h;
}

long long Area(Rect r) {
    return r.w > 0 && r.h > 0 ? static_cast<long long>(r.w) * r.h : 0;
}

bool Meet(Rect a, Rect b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// A few rectangles holding every pixel of those added: overlapping ones merge, and past
// `most` the new one joins the one it grows least.
void AddRect(std::vector<Rect>& dirty, Rect r, Rect screen, std::size_t most) {
    r = Intersect(r, screen);
    if (Area(r) == 0) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < dirty.size(); ++i)
            if (Meet(dirty[i], r)) {
                r = Union(dirty[i], r);
                dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
    }
    if (dirty.size() < most) {
        dirty.push_back(r);
        return;
    }
    std::size_t best = 0;
    long long growth = -1;
    for (std::size_t i = 0; i < dirty.size(); ++i) {
        const long long g = Area(Union(dirty[i], r)) - Area(dirty[i]);
        if (growth < 0 || g < growth) {
            growth = g;
            best = i;
        }
    }
    const Rect grown = Union(dirty[best], r);
    dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(best));
    AddRect(dirty, grown, screen, most);
}

// Where layers differ from their draws: a few rectangles, each drawn again with every draw
// that meets it.
void AddDirty(std::vector<Rect>& dirty, Rect r, Rect screen) {
    AddRect(dirty, r, screen, 16);
}

// The draw fills the whole screen opaque, as a clear does.
bool FillsScreen(const DrawCommand& c, int width, int height) {
    return c.op == DrawOp::Fill && !c.clipped && c.blend == Blend::Alpha && c.color.a >= 1.0f &&
           c.a.x <= 0 && c.a.y <= 0 && c.a.x + c.a.w >= width && c.a.y + c.a.h >= height;
}

}  // namespace

void LayerCache::Invalidate() {
    for (Layer& l : layers_) l.valid = false;
    kept_ = false;
}

void LayerCache::Cut(const DrawList& list, int maxLayers) {
    segments_.clear();
    const std::vector<DrawCommand>& commands = list.commands();
    const long long large = Area({0, 0, width_, height_}) / kLargeShareDivisor;
    int runs = 0;
    auto direct = [&](std::uint32_t i) {
        if (!segments_.empty() && !segments_.back().layered && segments_.back().end == i)
            ++segments_.back().end;
        else
            segments_.push_back({false, i, i + 1});
    };
    // Whether the next draw that may go into a layer starts a run of its own: runs on either
    // side of a source drawn on the screen stay apart even while it draws nothing, so that
    // each keeps its layer from frame to frame.
    bool broken = true;
    // Light may be added in the first run while it is opaque (it begins with the screen
    // filled): laid over the screen, an opaque layer simply replaces it.
    auto opaqueRun = [&] {
        return !broken && segments_.size() == 1 && segments_[0].layered &&
               FillsScreen(commands[0], width_, height_);
    };
    for (const DrawSource& s : list.sources()) {
        std::uint64_t h = 0x51ED;
        long long touched = 0;  // pixels, counted again where draws overlap
        for (std::uint32_t i = s.begin; i < s.end; ++i) {
            h = Mix(h, Hash(commands[i], list.TextOf(commands[i])));
            touched += Area(Intersect(commands[i].bounds, {0, 0, width_, height_}));
        }
        bool changing = false, apart = false;
        Track* track = nullptr;
        if (s.id) {
            auto [it, made] = tracks_.try_emplace(s.id);
            track = &it->second;
            Track& t = *track;
            if (made || t.hash != h) t.changed = frame_;
            if (touched >= large) t.large = frame_;
            t.hash = h;
            t.seen = frame_;
            changing = frame_ - t.changed < kSettleFrames && frame_ - t.large < kSettleFrames;
            // One that added light on the screen lately keeps the runs apart also while it
            // draws nothing (a glow between shots).
            apart = changing || frame_ - t.added < kSettleFrames;
        }
        // In the opaque first run its light joins the layer, and nothing need stay apart.
        apart = apart && (changing || !opaqueRun());
        if (apart) broken = true;
        bool added = false;
        for (std::uint32_t i = s.begin; i < s.end; ++i) {
            const bool additive = commands[i].Additive();
            if (changing || (additive && !opaqueRun())) {
                direct(i);
                broken = true;
                added = added || additive;
            } else if (!broken && !segments_.empty() && segments_.back().layered) {
                ++segments_.back().end;
            } else if (runs < maxLayers && !additive) {
                ++runs;
                segments_.push_back({true, i, i + 1});
                broken = false;
            } else {
                direct(i);  // past the layers there are
            }
        }
        if (added && track) track->added = frame_;
        if (apart || added) broken = true;
    }
}

void LayerCache::Update(int index, const DrawList& list, const Segment& run, DrawBackend& screen) {
    if (static_cast<int>(layers_.size()) <= index)
        layers_.resize(static_cast<std::size_t>(index) + 1);
    Layer& layer = layers_[static_cast<std::size_t>(index)];
    const std::vector<DrawCommand>& now = list.commands();
    const Rect whole{0, 0, width_, height_};
    dirty_.clear();
    const std::uint32_t n = run.end - run.begin;
    const auto held = static_cast<std::uint32_t>(layer.commands.size());
    auto heldText = [&](const DrawCommand& c) {
        return std::string_view(layer.text).substr(c.text, c.textLength);
    };
    auto same = [&](std::uint32_t held_i, std::uint32_t now_i) {
        const DrawCommand& a = layer.commands[held_i];
        const DrawCommand& b = now[run.begin + now_i];
        return SameDraw(a, heldText(a), b, list.TextOf(b));
    };
    if (!layer.valid) {
        AddDirty(dirty_, whole, whole);
    } else if (held == n) {
        for (std::uint32_t i = 0; i < n; ++i)
            if (!same(i, i)) {
                AddDirty(dirty_, layer.commands[i].bounds, whole);
                AddDirty(dirty_, now[run.begin + i].bounds, whole);
            }
    } else {
        // Draws added or taken away: what lies between the common start and the common end.
        std::uint32_t head = 0;
        while (head < held && head < n && same(head, head)) ++head;
        std::uint32_t tail = 0;
        while (tail < held - head && tail < n - head && same(held - 1 - tail, n - 1 - tail)) ++tail;
        for (std::uint32_t i = head; i < held - tail; ++i)
            AddDirty(dirty_, layer.commands[i].bounds, whole);
        for (std::uint32_t i = head; i < n - tail; ++i)
            AddDirty(dirty_, now[run.begin + i].bounds, whole);
    }
    if (dirty_.empty()) return;
    // What the layer is laid over the screen with: rectangles around its draws, as the ones
    // in a corner and the ones across the screen would make one box of nearly all of it.
    layer.laid.clear();
    for (std::uint32_t i = run.begin; i < run.end; ++i)
        AddRect(layer.laid, now[i].bounds, whole, 8);
    layer.opaque = run.begin == 0 && FillsScreen(now[0], width_, height_);

    // One pass into the layer for all its patches: a screen may pay for each switch.
    screen.BeginLayer(index, dirty_.data(), static_cast<int>(dirty_.size()));
    DrawList::ReplayState state;
    for (const Rect& d : dirty_) {
        for (std::uint32_t i = run.begin; i < run.end; ++i) {
            const DrawCommand& c = now[i];
            if (Area(Intersect(c.bounds, d)) == 0) continue;
            list.Replay(c, list.TextOf(c), screen, &d, state);
            ++last_.redrawn;
        }
        last_.redrawnArea += Area(d);
    }
    screen.EndLayer();
    layer.valid = true;
    layer.commands.assign(now.begin() + run.begin, now.begin() + run.end);
    layer.text.clear();
    for (DrawCommand& c : layer.commands) {
        if (c.textLength == 0) continue;
        const std::string_view t = list.TextOf(c);
        c.text = static_cast<std::uint32_t>(layer.text.size());
        layer.text += t;
    }
}

bool LayerCache::Damage(const DrawList& list) {
    damage_.clear();
    const std::vector<DrawCommand>& now = list.commands();
    // The picture must be wholly the list's: it begins with the screen filled.
    if (now.empty() || !FillsScreen(now[0], width_, height_)) return false;
    const Rect whole{0, 0, width_, height_};
    auto keptText = [&](const DrawCommand& c) {
        return std::string_view(keptText_).substr(c.text, c.textLength);
    };
    auto add = [&](const std::vector<DrawCommand>& commands, const DrawSource& s) {
        for (std::uint32_t i = s.begin; i < s.end; ++i)
            AddDirty(damage_, commands[i].bounds, whole);
    };
    seen_.assign(keptSources_.size(), 0);
    long long before = -1;
    for (const DrawSource& s : list.sources()) {
        const auto it = keptIndex_.find(s.id);
        if (it == keptIndex_.end()) {
            add(now, s);
            continue;
        }
        const std::uint32_t k = it->second;
        // Sources drawn twice or in another order than before may cover each other otherwise.
        if (seen_[k] || static_cast<long long>(k) < before) return false;
        seen_[k] = 1;
        before = k;
        const DrawSource& old = keptSources_[k];
        if (old.end - old.begin != s.end - s.begin) {
            add(keptCommands_, old);
            add(now, s);
            continue;
        }
        for (std::uint32_t i = 0; i < s.end - s.begin; ++i) {
            const DrawCommand& a = keptCommands_[old.begin + i];
            const DrawCommand& b = now[s.begin + i];
            if (SameDraw(a, keptText(a), b, list.TextOf(b))) continue;
            AddDirty(damage_, a.bounds, whole);
            AddDirty(damage_, b.bounds, whole);
        }
    }
    for (std::size_t k = 0; k < keptSources_.size(); ++k)
        if (!seen_[k]) add(keptCommands_, keptSources_[k]);
    long long area = 0;
    for (const Rect& d : damage_) area += Area(d);
    return area * 2 < Area(whole);
}

void LayerCache::Keep(const DrawList& list) {
    keptCommands_ = list.commands();
    keptSources_ = list.sources();
    keptText_ = list.text();
    keptIndex_.clear();
    kept_ = true;
    for (std::uint32_t i = 0; i < keptSources_.size(); ++i)
        if (!keptIndex_.emplace(keptSources_[i].id, i).second) kept_ = false;
}

void LayerCache::Compose(const DrawList& list, DrawBackend& screen, const Rect* within) {
    const Rect whole{0, 0, width_, height_};
    const Rect area = within ? *within : whole;
    last_.composedArea += Area(area);
    const std::vector<DrawCommand>& commands = list.commands();
    DrawList::ReplayState state;
    int index = 0;
    for (const Segment& s : segments_) {
        if (s.layered) {
            const Layer& layer = layers_[static_cast<std::size_t>(index)];
            screen.SetClip(within);
            for (const Rect& part : layer.laid) {
                const Rect p = Intersect(part, area);
                if (Area(p) == 0) continue;
                screen.DrawLayer(index, p, layer.opaque);
                last_.laidArea += Area(p);
            }
            state = {};
            ++index;
            continue;
        }
        for (std::uint32_t i = s.begin; i < s.end; ++i) {
            const long long touched = Area(Intersect(commands[i].bounds, area));
            if (within && touched == 0) continue;
            list.Replay(commands[i], list.TextOf(commands[i]), screen, within, state);
            last_.directArea += touched;
        }
    }
}

void LayerCache::Present(const DrawList& list, DrawBackend& screen) {
    ++frame_;
    last_ = {};
    int w = 0, h = 0;
    screen.OutputSize(w, h);
    if (screen.LayersLost() || w != width_ || h != height_) Invalidate();
    width_ = w;
    height_ = h;
    const int maxLayers = screen.MaxLayers();
    Cut(list, maxLayers);

    int index = 0;
    for (const Segment& s : segments_) {
        if (s.layered) {
            Update(index++, list, s, screen);
            ++last_.layers;
        } else {
            last_.direct += static_cast<int>(s.end - s.begin);
        }
    }
    // A layer no run uses this frame holds nothing anyone will look for.
    for (std::size_t i = static_cast<std::size_t>(index); i < layers_.size(); ++i)
        layers_[i].valid = false;

    // A screen that keeps its picture is drawn again only where it changes.
    const bool keeps = screen.KeepsPicture();
    if (keeps && kept_ && Damage(list)) {
        for (const Rect& d : damage_) Compose(list, screen, &d);
    } else {
        Compose(list, screen, nullptr);
    }
    screen.SetClip(nullptr);
    screen.SetBlend(Blend::Alpha);
    if (keeps) Keep(list);

    // Sources gone for a while are forgotten.
    constexpr int kForgetFrames = 600;
    if (frame_ % kForgetFrames == 0)
        for (auto it = tracks_.begin(); it != tracks_.end();)
            it = frame_ - it->second.seen > kForgetFrames ? tracks_.erase(it) : std::next(it);
}

}  // namespace platform::render
