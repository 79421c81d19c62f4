#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {

// A screen-space UI layer drawn over the 3D view. Its canvas units follow a portrait
// reference resolution; the scale factor maps them onto the real screen, matching width
// or height (or a blend) as matchWidthOrHeight says.
class Canvas final : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;  // 0: match width, 1: match height
    int sortingOrder = 0;

    static void Describe(TypeBuilder<Canvas>& t);

    float ScaleFactor(const glm::ivec2& screen) const;
    // The canvas rectangle in canvas units for a screen of this size.
    glm::vec2 CanvasSize(const glm::ivec2& screen) const;

    // Orders canvases by sortingOrder (lowest first, or highest first for hit tests), ties
    // kept in scene order. Insertion sort: stable without the scratch buffer std::stable_sort
    // takes every frame, and there are only a few canvases.
    template <class CanvasPtr>
    static void SortBySortingOrder(std::vector<CanvasPtr>& canvases, bool highestFirst) {
        for (size_t i = 1; i < canvases.size(); ++i) {
            CanvasPtr c = canvases[i];
            size_t j = i;
            for (; j > 0 && (highestFirst ? canvases[j - 1]->sortingOrder < c->sortingOrder
                                          : c->sortingOrder < canvases[j - 1]->sortingOrder);
                 --j)
                canvases[j] = canvases[j - 1];
            canvases[j] = c;
        }
    }
};

}  // namespace eng
