#pragma once

#include "engine/2d/Node.h"

// The board page's record of one board field: its "box" node of the board scene. The page owns
// one per field number (1 to 72 and 99) and deletes them with itself; the node belongs to the
// scene graph under the page, so the record keeps a plain handle.
class FieldView {
public:
    FieldView(int field, engine::Node* box) : _field(field), _box(box) {}

    int getField() const { return _field; }
    engine::Node* getNode() const { return _box; }

private:
    int _field;
    engine::Node* _box;
};
