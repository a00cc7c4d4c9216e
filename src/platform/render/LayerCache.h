// Draws a frame's list of draws (DrawList) on a screen with layers, copying what did not
// change since the last frame instead of drawing it again.
//
// The list is cut, in its order, into runs that go into layers and draws that are made on the
// screen every frame: light added onto what is below (it cannot be laid over later), and the
// draws of a source that cover a large part of the screen while they keep changing (a flash,
// a panel sliding in), which would have much of a layer drawn again each frame. A source is
// counted as changing until its draws have stayed the same for kSettleFrames. A run's layer
// is drawn again only where its draws differ from the ones it holds (rectangles around the
// differing draws, in the old list and in the new: small moving things such as dust cost
// their own few pixels); then the layers and the other draws are laid on the screen in the
// list's order, so the picture is the one the list would draw directly. On a screen that
// keeps its picture between frames, only the parts around the draws that differ from the
// last frame's (by source) are laid again, unless they come to half the screen.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform::render {

class LayerCache {
  public:
    // Frames a source's draws must stay the same before it may go into a layer again.
    static constexpr int kSettleFrames = 45;
    // A source whose draws cover this share of the screen or more (their pixels summed) is
    // drawn directly while it changes.
    static constexpr int kLargeShareDivisor = 8;

    // Draws `list` on `screen`, which keeps layers (MaxLayers() > 0).
    void Present(const DrawList& list, DrawBackend& screen);
    // Forgets what every layer holds: the next frame draws them wholly.
    void Invalidate();

    // What the last Present did, for tests and for the curious.
    struct Frame {
        int layers = 0;              // runs laid from layers
        int direct = 0;              // draws made on the screen
        long long directArea = 0;    // pixels they touch
        int redrawn = 0;             // draws made into layers
        long long redrawnArea = 0;   // pixels of layers cleared and drawn again
        long long laidArea = 0;      // pixels of layers laid on the screen
        long long composedArea = 0;  // pixels of the screen drawn again, layers and draws
    };
    const Frame& lastFrame() const { return last_; }

  private:
    struct Track {
        std::uint64_t hash = 0;
        int changed = 0;       // the last frame its draws differed from the frame's before
        int large = -1000000;  // the last frame they touched a large part of the screen
        int added = -1000000;  // the last frame some were light added
        int seen = 0;
    };
    struct Layer {
        bool valid = false;
        std::vector<DrawCommand> commands;
        std::string text;
        std::vector<Rect> laid;  // the parts laid on the screen
        bool opaque = false;     // it begins with the whole screen filled
    };
    struct Segment {
        bool layered = false;
        std::uint32_t begin = 0, end = 0;
    };

    void Cut(const DrawList& list, int maxLayers);
    void Update(int index, const DrawList& list, const Segment& run, DrawBackend& screen);
    // Where the picture differs from the last frame's; false when all of it may.
    bool Damage(const DrawList& list);
    void Compose(const DrawList& list, DrawBackend& screen, const Rect* within);
    void Keep(const DrawList& list);

    std::unordered_map<const void*, Track> tracks_;
    std::vector<Layer> layers_;
    std::vector<Segment> segments_;
    std::vector<Rect> dirty_;
    // The last frame's list, for a screen that keeps its picture.
    bool kept_ = false;
    std::vector<DrawCommand> keptCommands_;
    std::vector<DrawSource> keptSources_;
    std::string keptText_;
    std::unordered_map<const void*, std::uint32_t> keptIndex_;  // a source's place in them
    std::vector<char> seen_;
    std::vector<Rect> damage_;
    int frame_ = 0;
    int width_ = 0, height_ = 0;
    Frame last_;
};

}  // namespace platform::render
