#include "drawcounts.h"

#include "core/PlexObject.h"
#include "render/GL.h"

#include <utility>

namespace {

// One stretch of drawing charged to one row: GL's two counts over it and
// the framebuffer it drew into. Triangles are counted as they leave
// clipping: GL's count of primitives made counts a quad as one.
struct Segment {
    int row;
    GLint framebuffer;
    GLuint queries[2]; // primitives generated, samples passed
};

// The rows whose draws are under way, innermost last; every change of the
// innermost ends one segment and starts the next, since a query of a kind
// cannot nest in another of the same kind.
class Tally {
public:
    std::vector<Segment> segments;
    // The framebuffer of the view's second pass, which only the view draws.
    GLint viewFramebuffer = -1;

    void enter(int row) {
        if (!open.empty()) endSegment();
        open.push_back(row);
        beginSegment();
    }
    void leave() {
        endSegment();
        open.pop_back();
        if (!open.empty()) beginSegment();
    }
    ~Tally() {
        for (Segment& segment : segments) glDeleteQueries(2, segment.queries);
    }

private:
    std::vector<int> open;

    void beginSegment() {
        Segment segment{open.back(), 0, {0, 0}};
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &segment.framebuffer);
        glGenQueries(2, segment.queries);
        if (countTriangles) glBeginQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB, segment.queries[0]);
        glBeginQuery(GL_SAMPLES_PASSED, segment.queries[1]);
        segments.push_back(segment);
    }
    void endSegment() {
        if (countTriangles) glEndQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB);
        glEndQuery(GL_SAMPLES_PASSED);
    }
    const bool countTriangles = trianglesCounted();
};

// Put in the world before and after each object of a row: they draw
// nothing and reach everywhere, so every pass calls them.
class RowStart : public PlexObject {
public:
    RowStart(Tally& tally, int row, int& names) : PlexObject("RowStart", names), tally(tally), row(row) {}
    void render(DrawContext&) override { tally.enter(row); }
    void renderAfter(DrawContext&) override {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &tally.viewFramebuffer);
        tally.enter(row);
    }

private:
    Tally& tally;
    int row;
};

class RowEnd : public PlexObject {
public:
    RowEnd(Tally& tally, int& names) : PlexObject("RowEnd", names), tally(tally) {}
    void render(DrawContext&) override { tally.leave(); }
    void renderAfter(DrawContext&) override { tally.leave(); }

private:
    Tally& tally;
};

// Puts the markers round every object of a row in the world, and takes them
// out again, every list as it was, when it goes.
class Marked {
public:
    Marked(Tally& tally, const std::function<int(PlexObject*)>& rowOf) : tally(tally), rowOf(rowOf) {
        mark(worldObjects);
    }
    ~Marked() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) it->first->swap(it->second);
        for (PlexObject* marker : markers) delete marker;
    }

    Marked(const Marked&) = delete;
    Marked& operator=(const Marked&) = delete;

private:
    Tally& tally;
    const std::function<int(PlexObject*)>& rowOf;
    int names = 1;
    std::vector<PlexObject*> markers;
    std::vector<std::pair<std::vector<PlexObject*>*, std::vector<PlexObject*>>> saved;

    void mark(std::vector<PlexObject*>& list) {
        std::vector<PlexObject*> marked;
        bool changed = false;
        for (PlexObject* object : list) {
            mark(object->children);
            const int row = rowOf(object);
            if (row < 0) {
                marked.push_back(object);
                continue;
            }
            markers.push_back(new RowStart(tally, row, names));
            marked.push_back(markers.back());
            marked.push_back(object);
            markers.push_back(new RowEnd(tally, names));
            marked.push_back(markers.back());
            changed = true;
        }
        if (!changed) return;
        saved.emplace_back(&list, std::move(marked));
        list.swap(saved.back().second);
    }
};

} // namespace

bool trianglesCounted() { return epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query"); }

std::vector<DrawCounts> countDraws(const std::function<int(PlexObject*)>& rowOf, int rows,
                                   const std::function<void()>& drawFrame, int samplesPerPixel) {
    std::vector<DrawCounts> counts(static_cast<size_t>(rows));
    Tally tally;
    {
        Marked marked(tally, rowOf);
        drawFrame();
    }
    for (Segment& segment : tally.segments) {
        GLuint64 primitives = 0, samples = 0;
        if (trianglesCounted()) glGetQueryObjectui64v(segment.queries[0], GL_QUERY_RESULT, &primitives);
        glGetQueryObjectui64v(segment.queries[1], GL_QUERY_RESULT, &samples);
        DrawCounts& row = counts[static_cast<size_t>(segment.row)];
        if (segment.framebuffer == tally.viewFramebuffer) {
            row.triangles += primitives;
            row.pixels += samples;
        } else {
            row.sunTriangles += primitives;
        }
    }
    const unsigned long long perPixel = samplesPerPixel > 1 ? static_cast<unsigned long long>(samplesPerPixel) : 1;
    for (DrawCounts& row : counts) row.pixels /= perPixel;
    return counts;
}
