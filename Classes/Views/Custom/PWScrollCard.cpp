/*
 * Creates a card from its type name; initChildren is left to the caller.
 */
#include "Views/Custom/PWScrollCard.h"

#include "Views/Custom/SpeechBubble.h"

PWScrollCard* PWScrollCard::getScrollCard(const std::string& type) {
    if (type == "speechBubble") return SpeechBubble::create();
    return nullptr;
}
