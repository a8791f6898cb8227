#pragma once

#include <string>
#include <vector>

#include "Views/Custom/PWScrollCard.h"

namespace engine::ui {
class Text;
}

// A friend-list card of the recycling list: a name and a level from "friendSelectCard.csb".
// The card factory does not build it. The file's bytes are read once per process.
class FriendScrollCard : public PWScrollCard {
public:
    static constexpr const char* kSceneFile = "friendSelectCard.csb";

    ENGINE_CREATE_FUNC(FriendScrollCard)
    ~FriendScrollCard() override = default;
    bool init() override;

    // The texts keep what the file holds.
    void setInfo(PWScrollData* /*item*/) override {}
    bool isFixedHeight() const override { return true; }
    int getHeight() const override { return height; }
    int getMinCardHeight() const override { return height; }
    void initChildren() override;

    // A copy of the file's bytes; empty (and tried again next time) when it cannot be read.
    static std::vector<unsigned char> getData();
    // Tests: forget the bytes read.
    static void clearCache() { cacheFileData.clear(); }

    engine::ui::Text* getNameText() const { return nameText; }
    engine::ui::Text* getLevelText() const { return levelText; }

private:
    static std::vector<unsigned char> cacheFileData;

    // Children of the card node, which the card holds.
    engine::ui::Text* nameText = nullptr;
    engine::ui::Text* levelText = nullptr;
    int height = 0;
};
