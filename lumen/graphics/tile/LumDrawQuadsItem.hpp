#pragma once
// The draw item of sprite frames: one source rectangle of the graphic's bitmap per quad,
// placed on the camera's canvas by its own matrix, with an alpha and, for coloured items,
// colour multipliers and offsets, kept once a quad and read out once per corner.
// All quads render with one draw call through the item's shader, or the graphic's own.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lumen/graphics/tile/LumDrawBaseItem.hpp"
#include "platform/DrawBatch.hpp"

namespace platform {
class ShaderParameter;
}

namespace lumen {

class LumGraphicsShader;
using platform::ShaderParameter;

class LumDrawQuadsItem : public LumDrawBaseItem {
    RT_CLASS(LumDrawQuadsItem)
public:
    static constexpr int32_t VERTICES_PER_QUAD = 4;

    // What each quad was added with.
    struct Quad {
        double rect[4];       // x, y, width, height
        double transform[6];  // a, b, c, d, tx, ty
        double alpha[1];      // an array like the others, to be read as they are
    };
    struct QuadColours {
        double multipliers[3];  // red, green, blue
        double offsets[4];      // red, green, blue, alpha
    };

    // One kind of value of every quad, read as one array of `Width` values a quad: a quad keeps
    // `Stored` values and is read as `Corners` runs of them, each run filled up with 1 to `Run`
    // values (an alpha read four times, three multipliers read as four per corner). The lean
    // records stay what the frame path writes; only a reader pays for the wider form.
    template <class Record, size_t Stored, double (Record::*Field)[Stored], size_t Corners = 1, size_t Run = Stored>
    class Values {
        static_assert(Run >= Stored && Corners >= 1);

    public:
        static constexpr size_t Width = Corners * Run;
        explicit Values(const std::vector<Record>& records) : records_(records) {}
        size_t size() const { return records_.size() * Width; }
        bool empty() const { return records_.empty(); }
        double operator[](size_t i) const {
            const size_t k = i % Width % Run;
            return k < Stored ? (records_[i / Width].*Field)[k] : 1.0;
        }
        double back() const { return (*this)[size() - 1]; }
        bool operator==(const std::vector<double>& other) const {
            if (other.size() != size()) return false;
            for (size_t i = 0; i < other.size(); ++i)
                if (!((*this)[i] == other[i])) return false;
            return true;
        }

    private:
        const std::vector<Record>& records_;
    };
    // Values that exist once a coloured quad was added (until the item is disposed).
    template <class V>
    class ColourValues {
    public:
        ColourValues(const std::vector<QuadColours>& records, const bool& exist) : values_(records), exist_(exist) {}
        explicit operator bool() const { return exist_; }
        const V& operator*() const { return values_; }
        const V* operator->() const { return &values_; }

    private:
        V values_;
        const bool& exist_;
    };

    LumDrawQuadsItem();
    ~LumDrawQuadsItem() override;
    // The value views below read this item's own records: a copy would read the original's.
    LumDrawQuadsItem(const LumDrawQuadsItem&) = delete;
    LumDrawQuadsItem& operator=(const LumDrawQuadsItem&) = delete;

    runtime::Ref<LumGraphicsShader> shader;  // none: the graphic's shader

private:
    std::vector<Quad> quads_;
    std::vector<QuadColours> colours_;  // one per quad while the item is coloured
    bool hasColours_ = false;
    // The quads' vertices as the canvas draws them, written as they come; render hands them over.
    platform::DrawBatch vertices_{0};
    platform::QuadBounds bounds_;
    platform::QuadHalves halves_;
    double textureWidth_ = 1, textureHeight_ = 1;  // what the vertices' texture coordinates divide by

public:
    const Values<Quad, 4, &Quad::rect> rects{quads_};
    const Values<Quad, 6, &Quad::transform> transforms{quads_};
    // Per vertex: one alpha, red, green and blue multipliers and 1, four offsets.
    const Values<Quad, 1, &Quad::alpha, VERTICES_PER_QUAD> alphas{quads_};
    const ColourValues<Values<QuadColours, 3, &QuadColours::multipliers, VERTICES_PER_QUAD, 4>> colorMultipliers{
        colours_, hasColours_};
    const ColourValues<Values<QuadColours, 4, &QuadColours::offsets, VERTICES_PER_QUAD>> colorOffsets{colours_,
                                                                                                       hasColours_};
    bool disposed = false;  // the containers were let go
    // Every quad's red, green and blue multipliers lie within 0..1 (no clamping needed).
    bool unitMultipliers = true;

    LumDrawQuadsItem* nextQuads() const { return static_cast<LumDrawQuadsItem*>(nextTyped.get()); }
    int32_t numQuads() const { return int32_t(quads_.size()); }
    const Quad& quad(size_t i) const { return quads_[i]; }

    // The containers are emptied, not replaced: their storage serves the next use.
    void reset() override;
    void dispose() override;
    void addQuad(LumFrame* frame, const LumMatrix& matrix, platform::ColorTransform* transform) override;
    void render(LumCamera* camera) override;

    // Element 0 of a bool parameter's value (made when missing) becomes the flag. A null
    // parameter (a shader whose texts do not declare it) is passed over.
    static void setParameterValue(ShaderParameter* parameter, bool value);

private:
    // Writes a quad's vertices from what it was added with (colours when it has them).
    void writeQuad(const Quad& quad, const QuadColours* colours);
};

}  // namespace lumen
