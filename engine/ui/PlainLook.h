#pragma once

#include "engine/base/Types.h"

namespace engine {

class Node;
class RenderTexture;

namespace ui {

// How a control without its pictures is painted: a rounded box in the node's colour (a plain
// blue where the colour was left white), with a darker rim; pressed, it is darker; disabled,
// greyed and faded, so every state reads apart.
enum class PlainLook { Normal, Pressed, Disabled };

// The fill a control in that state paints (straight colour, the node's opacity applied).
Color4F plainFill(const Node* node, PlainLook look);
// Text drawn on such a control: its colour as given (the node's opacity applied, not its
// colour), greyed when disabled.
Color4F plainTextColor(const Node* node, const Color4B& color, PlainLook look);
// The box over the node's content; with `inset` above 0 only the part that far inside it.
void paintPlainBox(RenderTexture* target, const Node* node, PlainLook look, float inset = 0.f);
// A tick filling the middle of the node's content, in the colour.
void paintPlainTick(RenderTexture* target, const Node* node, const Color4F& color);

}  // namespace ui
}  // namespace engine
