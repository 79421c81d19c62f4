#pragma once

namespace eng {

// All a component header needs to declare its field description,
//     static void Describe(eng::TypeBuilder<T>& t);
// The file that defines Describe includes content/TypeBuilder.h, and with it the JSON library.
template <typename T>
class TypeBuilder;

}  // namespace eng
