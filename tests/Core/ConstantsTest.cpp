/*
 * Pins the shared vocabulary of constants to literal values, so that a changed text, number or
 * colour fails by name. Two compile-time checks come first. The tests then approach the texts from
 * several sides: lookalikes, comparison by content, uniqueness inside a group, and finally a table
 * holding the exact spelling of each listed constant. The uniqueness lists and the spelling table
 * are separate and written by hand, so a new constant has to be entered in both where its group
 * appears in both. Numbers and colours are compared in small tables of their own at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>

#include "Core/Constants.h"
#include "Core/Globals.h"

using namespace engine;

// The texts are usable in constant expressions, so they are ready before any dynamic
// initialiser of another translation unit reads them.
static_assert(Events::EVENT_ROUTER_OPEN[0] == 'e', "constant-initialised text");
// Compiles only if the colour is a constant expression, so it cannot depend on the order in which
// translation units are initialised. One channel is enough for that; the last test checks all
// three.
static_assert(FlatColor::ALIZARIN.r == 232, "constant-initialised colour");

namespace {

// Fails once for each text that has already appeared in the list. The set holds std::string, so
// texts are compared by their characters; a set of const char* would compare addresses and could
// miss two equal literals. Entries must not be null, since a string is built from each.
void expectDistinct(const char* group, std::initializer_list<const char*> texts) {
    std::set<std::string> seen;
    // insert reports false in second when the text is already there, so the later of two equal
    // entries is the one named. EXPECT lets the loop run on, and a single run lists all repeats of
    // the group.
    for (const char* t : texts) EXPECT_TRUE(seen.insert(t).second) << group << " repeats \"" << t << "\"";
}

}  // namespace

// Covers the pairs that are easiest to mix up. Some differ only in case, such as "jo" for JOIN and
// "JO" for JOIN_ACK. Others share a text across groups on purpose of this check, such as "RJ" in
// both GAME_URI and PAYLOAD, or "TM" in both MID and GAME_URI. A text therefore identifies a
// constant only together with its group.
TEST(Constants, LookalikeValuesStayApart) {
    struct Case {
        const char* constant;
        const char* text;
    };
    // Case matters in these texts: "po" is a used potion and "PO" the potions field, so folding
    // case anywhere on the way would merge them. "cointShop" is the expected spelling as it
    // stands, and straightening it out here would break the match with the constant.
    const Case cases[] = {
        {ROUTE_HEADER::JOIN, "jo"},        {ROUTE_HEADER::JOIN_ACK, "JO"}, {FID::POTION_USED, "po"},
        {FID::POTIONS, "PO"},              {ROUTE_HEADER::USER, "us"},     {FID::USER_SCORE, "US"},
        {ROUTE_HEADER::STATUS, "st"},      {FID::START_TIME, "ST"},        {Events::ROOM_JOIN, "roomJoin"},
        {GAME_URI::ROOM_JOIN, "RJ"},       {PAYLOAD::ROOM_JOIN, "RJ"},     {NodeNames::COIN_SHOP, "cointShop"},
        {Buttons::ISLAND_BTN, "island"},   {NewsField::ISLAND, "island"},  {MID::TIME, "TM"},
        {GAME_URI::TOKEN_MOVE, "TM"},      {ROUTE_HEADER::TIME_SYNC, "TS"}, {PKT_FD::PACKET_TYPE, "PTY"},
    };
    // Wrapping one side in std::string makes EXPECT_EQ compare characters. With two const char* it
    // would compare addresses, and the result would depend on whether the compiler merged equal
    // literals.
    for (const Case& c : cases) EXPECT_EQ(std::string(c.constant), c.text);
}

// Code that receives a name at run time holds it at a different address from the constant, so the
// comparison must look at characters. The same goes for map keys, which are looked up here by
// literals instead of the constants that stored them.
TEST(Constants, TextsCompareByContentAndServeAsKeys) {
    // A name read from a scene file or the wire lives in its own buffer.
    const std::string clicked = std::string("okB") + "tn";
    // The name was joined from "okB" and "tn" at run time, so its buffer cannot be the constant's
    // own. Only a comparison by content can be true here.
    EXPECT_TRUE(clicked == Buttons::OK_BTN);
    // The counterpart to the line above: "okBtn" and "openBoxBtn" share a beginning and an end,
    // and still have to differ.
    EXPECT_FALSE(clicked == Buttons::OPEN_BOX_BTN);

    // Keys from two groups go into one map, and the second value is itself a constant.
    // MID::ROUTE_HEADER is the key "RH", while ROUTE_HEADER::GAME is the value "ga" stored under
    // it; the two uses of ROUTE_HEADER are unrelated names.
    ValueMap payload{{FID::GAME_TYPE, Value(1)}, {MID::ROUTE_HEADER, Value(ROUTE_HEADER::GAME)}};
    // The literal "GT" stands in for a key that arrived from elsewhere. It is found although the
    // entry was stored through FID::GAME_TYPE.
    EXPECT_TRUE(Globals::checkInValueMap(payload, "GT"));
    // Reading the value back as a string shows that the constant was stored as text, and that its
    // content survived the trip through Value.
    EXPECT_EQ(payload.at("RH").asString(), "ga");
}

// Uniqueness is required inside a group only, so each group gets its own call. Equal texts in
// different groups pass, for example "TS" for both ROUTE_HEADER::TIME_SYNC and
// GAME_URI::TOKEN_SELECT. The lists are typed by hand: a constant that is not entered here is not
// compared with the others.
TEST(Constants, NoTwoNamesOfAGroupShareATextAndStorageKeysArePrefixed) {
    // Events are published by these names, so two events with one text could not be told apart.
    // ROOM_JOIN belongs to the group although its text, "roomJoin", lacks the "event" beginning
    // that the others have.
    expectDistinct("Events",
                   {Events::EVENT_USER_COIN_UPDATE, Events::EVENT_USER_ALIAS_UPDATE, Events::EVENT_PRELOAD_DONE,
                    Events::EVENT_LOGIN_DONE, Events::EVENT_PLAYER_LOADED, Events::EVENT_PLAYER_LOAD_FAILED,
                    Events::EVENT_CONFIG_LOADED, Events::EVENT_ROOM_CHECK_DONE, Events::EVENT_RELOAD_READY,
                    Events::EVENT_USER_POTION_UPDATE, Events::EVENT_USER_XP_UPDATE, Events::EVENT_USER_LEVEL_UP,
                    Events::EVENT_CHEST_BTN_TOGGLE, Events::EVENT_MULTI_HUD_ADDED, Events::EVENT_QUEUE_NOTIF,
                    Events::EVENT_OPP_REMATCH_REQ, Events::EVENT_NETWORK_PROBLEM, Events::EVENT_NETWORK_FIXED,
                    Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS, Events::EVENT_GAME_CENTRE_LOGIN_FAIL,
                    Events::EVENT_SHOW_BROADCAST_MSG, Events::EVENT_PLAYER_TURN_DICE_ROLL,
                    Events::EVENT_PLAYER_TURN_TOKEN_MOVE, Events::EVENT_PLAYER_DICE_RESULT, Events::EVENT_PLAYER_TIME_UP,
                    Events::EVENT_PLAYER_TOKEN_SELECTED, Events::EVENT_PLAYER_NUM_SELECTED,
                    Events::EVENT_TOKEN_MOVEMENT_DONE, Events::EVENT_HIDE_TOOL_TIP, Events::EVENT_PIECE_KILLED,
                    Events::EVENT_PIECE_GOAL_REACHED, Events::EVENT_UNDO_RESPONSE, Events::ROOM_JOIN,
                    Events::EVENT_FACEBOOK_LOGIN_FAILED, Events::EVENT_ROUTER_OPEN, Events::EVENT_ROUTER_RECONNECT,
                    Events::EVENT_INVITE_ROOM_ID, Events::EVENT_VIDEO_WATCH_RESULT, Events::EVENT_SS_REACHED_END,
                    Events::EVENT_FB_ALERT_RESPONSE, Events::EVENT_CHAT_TOGGLED,
                    Events::EVENT_GAME_SERVICE_LOGIN_SUCCESS, Events::EVENT_GAME_SERVICE_LOGIN_FAILED});
    // Clicked names are compared with these texts, so a repeat would make two buttons answer to
    // the same click. Near neighbours such as "island", "island1" and "fmpIsland1Btn" are
    // accepted, because only whole texts are compared.
    expectDistinct(
        "Buttons",
        {Buttons::CHEST_BTN,          Buttons::OPEN_CHEST_BTN,      Buttons::GOAL_BTN,
         Buttons::SHOP_BTN,           Buttons::SETTINGS_BTN,        Buttons::NEWS_BTN,
         Buttons::FRIENDLY_MATCH_BTN, Buttons::ISLAND_BTN,          Buttons::ISLAND_1_BTN,
         Buttons::ISLAND_2_BTN,       Buttons::ISLAND_3_BTN,        Buttons::CLOSE_POPUP_BTN,
         Buttons::FB_LOGIN_BTN,       Buttons::REFERRAL_BTN,        Buttons::RATE_US_BTN,
         Buttons::PROFILE_VIEW_BTN,   Buttons::BUY_POTION_BTN,      Buttons::BUY_COIN_BTN,
         Buttons::PLAY_MULTI_BTN,     Buttons::CHALLENGE_F_BTN,     Buttons::CANCEL_SEARCH_BTN,
         Buttons::OK_BTN,             Buttons::PLAY_AGAIN,          Buttons::SHARE_BTN,
         Buttons::SCP_HOME_BTN,       Buttons::SCP_FRIEND_BTN,      Buttons::SCP_WHATSAPP_BTN,
         Buttons::SCP_FACEBOOK_BTN,   Buttons::SCP_TWITTER_BTN,     Buttons::SCP_INFO_BTN,
         Buttons::SFP_SEND_BTN,       Buttons::FSC_SELECT_BTN,      Buttons::SHARE_CHALL_BTN,
         Buttons::OPEN_BOX_BTN,       Buttons::ACCEPT_BOX_BTN,      Buttons::ACCEPT_CHALL_BTN,
         Buttons::REJECT_CHALL_BTN,   Buttons::USE_POTION_BTN,      Buttons::BP_OPEN_BOX_BTN,
         Buttons::BP_INFO_BTN,        Buttons::GP_LEFT_BTN,         Buttons::GP_RIGHT_BTN,
         Buttons::BOP_TAP_CHEST_BTN,  Buttons::SP_MUSIC_TOGGLE_BTN, Buttons::SP_SFX_TOGGLE_BTN,
         Buttons::SP_FB_TOGGLE_BTN,   Buttons::SP_GAME_CENTER_TOGGLE_BTN, Buttons::SP_PRIVACY_BTN,
         Buttons::SP_TERMS_BTN,       Buttons::SP_HELP_BTN,         Buttons::CLAIM_REWARD_BTN,
         Buttons::SHOP_BUY_BTN,       Buttons::FMP_CREATE_BTN,      Buttons::FMP_JOIN_BTN,
         Buttons::FMP_BACK_BTN,       Buttons::FMP_ISLAND_1,        Buttons::FMP_ISLAND_2,
         Buttons::FMP_ISLAND_3,       Buttons::FMP_BUY_BUTTON,      Buttons::FMP_FINAL_JOIN_BTN,
         Buttons::TUTE_OK_BTN,        Buttons::INVITE_WHATSAPP_BTN, Buttons::INVITE_OTHERS_BTN,
         Buttons::INVITE_BACK_BTN});
    // Several of these differ in a single letter or only in case, such as "hb" and "ha", or "jo"
    // and "JO". The set is case-sensitive and takes both members of such a pair as distinct.
    expectDistinct("ROUTE_HEADER",
                   {ROUTE_HEADER::USER, ROUTE_HEADER::GAME, ROUTE_HEADER::JOIN, ROUTE_HEADER::JOIN_ACK,
                    ROUTE_HEADER::HEARTBEAT, ROUTE_HEADER::HEARTBEAT_ACK, ROUTE_HEADER::ROUTER, ROUTE_HEADER::STATUS,
                    ROUTE_HEADER::CONNECTION_REFUSED, ROUTE_HEADER::TIME_SYNC, ROUTE_HEADER::CLOSE});
    // Some texts are the beginning of another: "LF" and "LFR", "RE" and "REA", "RJ" and "RJA".
    // They count as distinct here, which holds only for code that compares the whole text;
    // matching by prefix would confuse them.
    expectDistinct("GAME_URI",
                   {GAME_URI::USER_JOIN, GAME_URI::DICE_ROLL, GAME_URI::UNDO_DICE_ROLL, GAME_URI::TOKEN_SELECT,
                    GAME_URI::TOKEN_MOVE, GAME_URI::TOKEN_HIDE, GAME_URI::ROOM_CREATE, GAME_URI::ROOM_JOIN,
                    GAME_URI::ROOM_JOIN_ACK, GAME_URI::NEXT_TURN, GAME_URI::LEFT, GAME_URI::LEFT_REAL,
                    GAME_URI::LEAVE_GAME, GAME_URI::RECONNECT, GAME_URI::RECONNECT_ACK, GAME_URI::GAME_MSG,
                    GAME_URI::GAME_GIFT});
    // These texts serve as map keys, and a map keeps one value per key, so two fields with the
    // same text could not travel together in one payload. "snid" and "snuid" are one letter apart
    // and easily swapped by eye.
    expectDistinct("FID", {FID::GAME_TYPE,    FID::GAME_MODE,       FID::SNID,        FID::SNUID,
                           FID::GAME_LENGTH,  FID::OPP_LEFT_TIME,   FID::USER_LEFT_TIME, FID::OPP_LEVEL,
                           FID::OPP_NAME,     FID::WORD_LIST,       FID::POTION_USED, FID::ATTEMPTS,
                           FID::FRIEND_CODE,  FID::REWARD,          FID::USER_SCORE,  FID::NOT_FOUND,
                           FID::GAME_STATE,   FID::TIME_STAMP,      FID::START_TIME,  FID::OPP_LEAD_TIME,
                           FID::ERROR,        FID::BONUS_TIME,      FID::POINTS_PER_WORD, FID::USERNAME,
                           FID::COINS,        FID::POTIONS,         FID::IS_REMATCH,  FID::OPP_SCORE});
    // Here too one text can begin another, as with "RC" and "RCS" or "GS" and "GSA". "RC" also
    // appears as GAME_URI::ROOM_CREATE, which is allowed since the groups are checked separately.
    expectDistinct("PKT_ID",
                   {PKT_ID::USER_GET_RESPONSE_PACKET, PKT_ID::EDIT_USERNAME_PACKET, PKT_ID::BOX_OPEN_RESULT_PACKET,
                    PKT_ID::REDEEM_REF_CODE_RESULT_PACKET, PKT_ID::ROOM_FIND_RESULT_PACKET,
                    PKT_ID::GET_BOX_OPEN_PACKET, PKT_ID::REDEEM_REF_CODE_PACKET, PKT_ID::ROOM_FIND_PACKET,
                    PKT_ID::USER_GET_PACKET, PKT_ID::GAME_RESULT_PACKET, PKT_ID::GAME_START_PACKET,
                    PKT_ID::OPP_SCORED_PACKET, PKT_ID::WORD_LIST_PACKET, PKT_ID::GAME_JOIN_ACK_PACKET,
                    PKT_ID::GAME_RECONNECT_PACKET, PKT_ID::GAME_JOIN_PACKET, PKT_ID::GAME_START_ACK_PACKET,
                    PKT_ID::GENERIC_GET_PACKET, PKT_ID::GET_WORD_PACKET, PKT_ID::WORD_SOLVED_PACKET});
    // Keys of this group can sit in the same map as FID keys, as in the payload of the previous
    // test. This call compares MID only with itself, so a new key that might share a map with FID
    // has to be checked against that group by hand.
    expectDistinct("MID", {MID::ROUTE_HEADER, MID::USER_ID, MID::DEVICE_ID, MID::TIME, MID::SESSION_KEY, MID::PAYLOAD,
                           MID::PAYLOAD_URI});
    expectDistinct("PageNames", {PageNames::PAGE_LOGIN, PageNames::PAGE_LOBBY, PageNames::PAGE_BOARD,
                                 PageNames::PAGE_ROOM, PageNames::PAGE_SAANP_SEEDHI});
    // These names choose which configuration is meant, so a repeat would make two of them lead to
    // the same one. The text does not always follow the constant's name: Constants is "baseConfig"
    // and LevelConfig is "lvlConfig".
    expectDistinct("ConfigNames",
                   {ConfigNames::Constants, ConfigNames::Experiment, ConfigNames::DummyUser, ConfigNames::NewsForms,
                    ConfigNames::RequirementConfig, ConfigNames::RewardConfig, ConfigNames::GiftConfig,
                    ConfigNames::GoalsConfig, ConfigNames::ShopConfig, ConfigNames::LevelConfig,
                    ConfigNames::ChatConfig});
    expectDistinct("StatCounter",
                   {StatCounter::Game, StatCounter::Payment, StatCounter::Popup, StatCounter::Performance,
                    StatCounter::Engagement, StatCounter::Funnel, StatCounter::AdRevenue, StatCounter::Fraud,
                    StatCounter::KFactor, StatCounter::Economy, StatCounter::Activity});

    // The list has a name because it is used twice, for uniqueness and then for the prefixes. A
    // named initializer_list keeps its backing array alive for its own scope, so both uses are
    // valid. Changing one of these keys has a lasting effect: a value stored under the old text is
    // no longer found under the new one. LS_BRANCH_REFERRAL_CODE is left out because it has no
    // prefix, and is checked on its own below.
    const std::initializer_list<const char*> storageKeys = {
        LS_KEY_SOUND, LS_KEY_SFX, LS_KEY_CHAT, LS_KEY_FTUE_STAGE, LS_KEY_PID, LS_KEY_GAME_CENTER_TYPE,
        LS_KEY_GAME_CENTER_ID, LS_KEY_GAME_CENTER_NAME, LS_KEY_GAME_CENTER_USERNAME, LS_KEY_GAME_CENTER_AVATAR,
        LS_KEY_GAME_CENTER_ACCOUNT, LS_KEY_GAME_CENTRE_ENABLED, LS_KEY_DEVICE, LS_KEY_LAST_RATE_US_TS,
        LS_KEY_RATING_DONE, LS_KEY_VISIT, LS_KEY_LAST_ROOM_ID, LS_KEY_INVITE_ROOM_ID, LS_GAME_COUNT_2LUDO,
        LS_GAME_COUNT_4LUDO, LS_KEY_AD_WATCHED_COIN, LS_KEY_AD_WATCHED_GEM, LS_KEY_LAST_AD_WATCH_TIME,
        LS_KEY_PENDING_AD_REWARD_COIN, LS_KEY_PENDING_AD_REWARD_GEM, LS_APP_INSTALL_TIME, LS_KEY_CONNECT_USING_IP};
    // Passing the list by value copies only a small handle, not the entries, so the loop below
    // still walks the same array.
    expectDistinct("storage keys", storageKeys);
    for (const char* key : storageKeys) {
        const std::string k = key;
        // The closing colon is part of each prefix. "KD:gamecount:2ludo" passes through the third
        // alternative, while a key such as "KD:users:x" would match none of them. A key for a new
        // area needs its prefix added here.
        EXPECT_TRUE(Globals::startsWith(k, "KD:user:") || Globals::startsWith(k, "KD:device:") ||
                    Globals::startsWith(k, "KD:gamecount:"))
            << k;
    }
    // The one storage key without a "KD:" prefix. Pinning the exact text records that the
    // exception is expected, so it should not be moved into the list above without changing the
    // prefix rule.
    EXPECT_EQ(std::string(LS_BRANCH_REFERRAL_CODE), "branch_referral_code");
}

// Every text of the vocabulary as the server, the configuration files and the scene files spell
// it: a mistyped value is caught here, whatever other constant it still differs from.
TEST(Constants, EveryTextIsSpelledExactly) {
// Builds one Row from a constant and its expected text. The # operator turns the argument into a
// string as it is written, without expanding it first, so the failure message shows the qualified
// name, for example "Events::ROOM_JOIN", even where the constant itself is a macro.
#define T(constant, text) {#constant, constant, text}
    // The order of the fields must match the braces that T produces: name, constant, expected
    // text. Since all three are const char*, the compiler would not notice if two of them were
    // swapped.
    struct Row {
        const char* name;
        const char* constant;
        const char* text;
    };
    // One row per constant, grouped by scope. The expected texts are typed out as literals and
    // never derived from the constant's name, because the two often part ways: CHALLENGE_F_BTN is
    // "playAloneBtn", StatCounter::Performance is "perform" and EVENT_SS_REACHED_END is
    // "eventReachedSSEnd". A row that shares its text with another group, such as "RJ", is still
    // listed under each name.
    const Row rows[] = {
        // PageNames
        T(PageNames::PAGE_LOGIN, "loginPage"), T(PageNames::PAGE_LOBBY, "lobbyPage"),
        T(PageNames::PAGE_BOARD, "boardPage"), T(PageNames::PAGE_ROOM, "roomPage"),
        T(PageNames::PAGE_SAANP_SEEDHI, "saanpSeedhiPage"),
        // ConfigNames
        T(ConfigNames::Constants, "baseConfig"), T(ConfigNames::Experiment, "experimentConfig"),
        T(ConfigNames::DummyUser, "dummyBlob"), T(ConfigNames::NewsForms, "newsForm"),
        T(ConfigNames::RequirementConfig, "requirementConfig"), T(ConfigNames::RewardConfig, "rewardConfig"),
        T(ConfigNames::GiftConfig, "giftConfig"), T(ConfigNames::GoalsConfig, "goalsConfig"),
        T(ConfigNames::ShopConfig, "shopConfig"), T(ConfigNames::LevelConfig, "lvlConfig"),
        T(ConfigNames::ChatConfig, "chatConfig"),
        // ThirdParty
        T(ThirdParty::VUNGLE, "vungle"), T(ThirdParty::UNITY, "unity"), T(ThirdParty::ADMOB, "admob"),
        // NewsField
        T(NewsField::TYPE, "type"), T(NewsField::COUNT, "count"), T(NewsField::SUB_TYPE, "sub"),
        T(NewsField::WON, "won"), T(NewsField::CODE, "code"), T(NewsField::LOSS, "loss"),
        T(NewsField::FRIEND_NAME, "frnName"), T(NewsField::EXPIRE, "expire"), T(NewsField::FRIEND_PIC, "frnPic"),
        T(NewsField::PRIORITY, "prior"), T(NewsField::FRIEND_LEVEL, "frnLvl"), T(NewsField::POINT, "point"),
        T(NewsField::TIMESTAMP, "time"), T(NewsField::ISLAND, "island"), T(NewsField::FORM, "form"),
        T(NewsField::UR_POINT, "urpoint"), T(NewsField::TEXT, "text"), T(NewsField::READ, "read"),
        T(NewsField::TITLE, "title"),
        // Events
        T(Events::EVENT_USER_COIN_UPDATE, "eventPlayerCoinUpdate"),
        T(Events::EVENT_USER_ALIAS_UPDATE, "eventPlayerAliasUpdate"),
        T(Events::EVENT_PRELOAD_DONE, "eventPreloadDone"), T(Events::EVENT_LOGIN_DONE, "eventLoginDone"),
        T(Events::EVENT_PLAYER_LOADED, "eventPlayerLoaded"),
        T(Events::EVENT_PLAYER_LOAD_FAILED, "eventPlayerLoadFailed"),
        T(Events::EVENT_CONFIG_LOADED, "eventConfigLoaded"), T(Events::EVENT_ROOM_CHECK_DONE, "eventRoomCheckDone"),
        T(Events::EVENT_RELOAD_READY, "eventReloadReady"),
        T(Events::EVENT_USER_POTION_UPDATE, "eventUserPotionUpdate"),
        T(Events::EVENT_USER_XP_UPDATE, "eventUserXpUpdate"), T(Events::EVENT_USER_LEVEL_UP, "eventUserLevelUp"),
        T(Events::EVENT_CHEST_BTN_TOGGLE, "eventChestBtnToggle"),
        T(Events::EVENT_MULTI_HUD_ADDED, "eventMultiHudAdded"), T(Events::EVENT_QUEUE_NOTIF, "eventQueueNotif"),
        T(Events::EVENT_OPP_REMATCH_REQ, "eventOppRematchRequest"),
        T(Events::EVENT_NETWORK_PROBLEM, "eventNetworkProblem"), T(Events::EVENT_NETWORK_FIXED, "eventNetworkFixed"),
        T(Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS, "eventGameCentreLoginSuccess"),
        T(Events::EVENT_GAME_CENTRE_LOGIN_FAIL, "eventGameCentreLoginFail"),
        T(Events::EVENT_SHOW_BROADCAST_MSG, "eventShowBroadCastMsg"),
        T(Events::EVENT_PLAYER_TURN_DICE_ROLL, "eventPlayerTurnDiceRoll"),
        T(Events::EVENT_PLAYER_TURN_TOKEN_MOVE, "eventPlayerTurnTokenMove"),
        T(Events::EVENT_PLAYER_DICE_RESULT, "eventPlayerDiceResult"),
        T(Events::EVENT_PLAYER_TIME_UP, "eventPlayerTimeUp"),
        T(Events::EVENT_PLAYER_TOKEN_SELECTED, "eventPlayerTokenSelected"),
        T(Events::EVENT_PLAYER_NUM_SELECTED, "eventPlayerNumberSelected"),
        T(Events::EVENT_TOKEN_MOVEMENT_DONE, "eventTokenMovementDone"),
        T(Events::EVENT_HIDE_TOOL_TIP, "eventHideToolTip"), T(Events::EVENT_PIECE_KILLED, "eventPieceKilled"),
        T(Events::EVENT_PIECE_GOAL_REACHED, "eventPieceGoalReached"),
        T(Events::EVENT_UNDO_RESPONSE, "eventUndoResponse"), T(Events::ROOM_JOIN, "roomJoin"),
        T(Events::EVENT_FACEBOOK_LOGIN_FAILED, "eventFacebookLoginFailed"),
        T(Events::EVENT_ROUTER_OPEN, "eventRouterOpen"), T(Events::EVENT_ROUTER_RECONNECT, "eventRouterReconnect"),
        T(Events::EVENT_INVITE_ROOM_ID, "eventInviteRoomId"),
        T(Events::EVENT_VIDEO_WATCH_RESULT, "eventVideoWatchResult"),
        T(Events::EVENT_SS_REACHED_END, "eventReachedSSEnd"), T(Events::EVENT_FB_ALERT_RESPONSE, "eventFbAlert"),
        T(Events::EVENT_CHAT_TOGGLED, "eventChatToggled"),
        T(Events::EVENT_GAME_SERVICE_LOGIN_SUCCESS, "eventGameServiceLoginSuccess"),
        T(Events::EVENT_GAME_SERVICE_LOGIN_FAILED, "eventGameServiceLoginFail"),
        // SoundFiles
        T(SoundFiles::SWIFF_SOUND, "swiff.mp3"), T(SoundFiles::TAP_SOUND, "tap.mp3"),
        T(SoundFiles::COIN_COLLECT, "coin.mp3"), T(SoundFiles::SURR_MUSIC, "surround.mp3"),
        T(SoundFiles::BUBBLE_SOUND, "bubble.mp3"), T(SoundFiles::CHEST_OPEN_SOUND, "chestopen.mp3"),
        T(SoundFiles::ERROR_SOUND, "error.mp3"), T(SoundFiles::ATTEMPT_SOUND, "attempt.mp3"),
        T(SoundFiles::WORD_FORMED_SOUND, "wordformed.mp3"), T(SoundFiles::OPP_SOLVED_SOUND, "oppsolved.mp3"),
        // Buttons
        T(Buttons::CHEST_BTN, "chestButton"), T(Buttons::OPEN_CHEST_BTN, "openChestBtn"),
        T(Buttons::GOAL_BTN, "goalButton"), T(Buttons::SHOP_BTN, "shopButton"),
        T(Buttons::SETTINGS_BTN, "settingButton"), T(Buttons::NEWS_BTN, "newsButton"),
        T(Buttons::FRIENDLY_MATCH_BTN, "friendlyMatch"), T(Buttons::ISLAND_BTN, "island"),
        T(Buttons::ISLAND_1_BTN, "island1"), T(Buttons::ISLAND_2_BTN, "island2"), T(Buttons::ISLAND_3_BTN, "island3"),
        T(Buttons::CLOSE_POPUP_BTN, "closePopupBtn"), T(Buttons::FB_LOGIN_BTN, "fbButton"),
        T(Buttons::REFERRAL_BTN, "referralBtn"), T(Buttons::RATE_US_BTN, "rateusBtn"),
        T(Buttons::PROFILE_VIEW_BTN, "viewProfile"), T(Buttons::BUY_POTION_BTN, "buyPotion"),
        T(Buttons::BUY_COIN_BTN, "buyCoin"), T(Buttons::PLAY_MULTI_BTN, "playmultiBtn"),
        T(Buttons::CHALLENGE_F_BTN, "playAloneBtn"), T(Buttons::CANCEL_SEARCH_BTN, "cancelSearchBtn"),
        T(Buttons::OK_BTN, "okBtn"), T(Buttons::PLAY_AGAIN, "playAgainBtn"), T(Buttons::SHARE_BTN, "shareBtn"),
        T(Buttons::SCP_HOME_BTN, "scpBtnHome"), T(Buttons::SCP_FRIEND_BTN, "scpBtnFriends"),
        T(Buttons::SCP_WHATSAPP_BTN, "scpBtnWhatsapp"), T(Buttons::SCP_FACEBOOK_BTN, "scpBtnFacebook"),
        T(Buttons::SCP_TWITTER_BTN, "scpBtnTwitter"), T(Buttons::SCP_INFO_BTN, "scpBtnInfo"),
        T(Buttons::SFP_SEND_BTN, "sfpBtnSend"), T(Buttons::FSC_SELECT_BTN, "fscBtnSelect"),
        T(Buttons::SHARE_CHALL_BTN, "shareChallengeBtn"), T(Buttons::OPEN_BOX_BTN, "openBoxBtn"),
        T(Buttons::ACCEPT_BOX_BTN, "acceptBoxBtn"), T(Buttons::ACCEPT_CHALL_BTN, "acceptChallBtn"),
        T(Buttons::REJECT_CHALL_BTN, "rejectChallBtn"), T(Buttons::USE_POTION_BTN, "usePotionBtn"),
        T(Buttons::BP_OPEN_BOX_BTN, "bpOpenBoxBtn"), T(Buttons::BP_INFO_BTN, "bpInfoBtn"),
        T(Buttons::GP_LEFT_BTN, "gpBtnLeft"), T(Buttons::GP_RIGHT_BTN, "gpBtnRight"),
        T(Buttons::BOP_TAP_CHEST_BTN, "bopTapChestBtn"), T(Buttons::SP_MUSIC_TOGGLE_BTN, "spMusicToggleBtn"),
        T(Buttons::SP_SFX_TOGGLE_BTN, "spSFXToggleBtn"), T(Buttons::SP_FB_TOGGLE_BTN, "spFBToggleBtn"),
        T(Buttons::SP_GAME_CENTER_TOGGLE_BTN, "spGameCenterToggleBtn"), T(Buttons::SP_PRIVACY_BTN, "spPrivacyBtn"),
        T(Buttons::SP_TERMS_BTN, "spTermsBtn"), T(Buttons::SP_HELP_BTN, "spHelpBtn"),
        T(Buttons::CLAIM_REWARD_BTN, "claimRewardBtn"), T(Buttons::SHOP_BUY_BTN, "buyButton"),
        T(Buttons::FMP_CREATE_BTN, "fmpCreateBtn"), T(Buttons::FMP_JOIN_BTN, "fmpJoinBtn"),
        T(Buttons::FMP_BACK_BTN, "fmpBackBtn"), T(Buttons::FMP_ISLAND_1, "fmpIsland1Btn"),
        T(Buttons::FMP_ISLAND_2, "fmpIsland2Btn"), T(Buttons::FMP_ISLAND_3, "fmpIsland3Btn"),
        T(Buttons::FMP_BUY_BUTTON, "fmpBuyCoin"), T(Buttons::FMP_FINAL_JOIN_BTN, "fmpFinalJoinBtn"),
        T(Buttons::TUTE_OK_BTN, "tuteokButton"), T(Buttons::INVITE_WHATSAPP_BTN, "whatsappInviteBtn"),
        T(Buttons::INVITE_OTHERS_BTN, "shareInviteBtn"), T(Buttons::INVITE_BACK_BTN, "inviteBackBtn"),
        // NodeNames
        T(NodeNames::ROOT_NODE, "rootNode"), T(NodeNames::POTION_CONTAINER, "potionContainer"),
        T(NodeNames::COIN_CONTAINER, "coinContainer"), T(NodeNames::XP_CONTAINER, "xpContainer"),
        T(NodeNames::BUY_CONTAINER, "buyContainer"), T(NodeNames::DIAMOND_SHOP, "diamondShop"),
        T(NodeNames::COIN_SHOP, "cointShop"),
        // MID
        T(MID::ROUTE_HEADER, "RH"), T(MID::USER_ID, "UI"), T(MID::DEVICE_ID, "DD"), T(MID::TIME, "TM"),
        T(MID::SESSION_KEY, "SK"), T(MID::PAYLOAD, "PY"), T(MID::PAYLOAD_URI, "PU"),
        // ROUTE_HEADER
        T(ROUTE_HEADER::USER, "us"), T(ROUTE_HEADER::ROUTER, "ru"), T(ROUTE_HEADER::GAME, "ga"),
        T(ROUTE_HEADER::STATUS, "st"), T(ROUTE_HEADER::JOIN, "jo"), T(ROUTE_HEADER::CONNECTION_REFUSED, "cr"),
        T(ROUTE_HEADER::JOIN_ACK, "JO"), T(ROUTE_HEADER::TIME_SYNC, "TS"), T(ROUTE_HEADER::HEARTBEAT, "hb"),
        T(ROUTE_HEADER::CLOSE, "cl"), T(ROUTE_HEADER::HEARTBEAT_ACK, "ha"),
        // GAME_URI
        T(GAME_URI::USER_JOIN, "UJ"), T(GAME_URI::NEXT_TURN, "NT"), T(GAME_URI::DICE_ROLL, "DR"),
        T(GAME_URI::LEFT, "LF"), T(GAME_URI::UNDO_DICE_ROLL, "UDR"), T(GAME_URI::LEFT_REAL, "LFR"),
        T(GAME_URI::TOKEN_SELECT, "TS"), T(GAME_URI::LEAVE_GAME, "LG"), T(GAME_URI::TOKEN_MOVE, "TM"),
        T(GAME_URI::RECONNECT, "RE"), T(GAME_URI::TOKEN_HIDE, "TH"), T(GAME_URI::RECONNECT_ACK, "REA"),
        T(GAME_URI::ROOM_CREATE, "RC"), T(GAME_URI::GAME_MSG, "GM"), T(GAME_URI::ROOM_JOIN, "RJ"),
        T(GAME_URI::GAME_GIFT, "GF"), T(GAME_URI::ROOM_JOIN_ACK, "RJA"),
        // PAYLOAD
        T(PAYLOAD::USER_JOIN, "UJ"), T(PAYLOAD::DICE_ROLL, "DR"), T(PAYLOAD::TOKEN_SELECT, "TS"),
        T(PAYLOAD::TOKEN_MOVE, "TM"), T(PAYLOAD::TOKEN_HIDE, "TH"), T(PAYLOAD::ROOM_CREATE, "RC"),
        T(PAYLOAD::ROOM_JOIN, "RJ"), T(PAYLOAD::ROOM_JOIN_ACK, "RJA"),
        // FID
        T(FID::GAME_TYPE, "GT"), T(FID::USER_SCORE, "US"), T(FID::GAME_MODE, "GM"), T(FID::NOT_FOUND, "NF"),
        T(FID::SNID, "snid"), T(FID::GAME_STATE, "GS"), T(FID::SNUID, "snuid"), T(FID::TIME_STAMP, "TS"),
        T(FID::GAME_LENGTH, "GL"), T(FID::START_TIME, "ST"), T(FID::OPP_LEFT_TIME, "OT"), T(FID::OPP_LEAD_TIME, "LT"),
        T(FID::USER_LEFT_TIME, "UT"), T(FID::ERROR, "ER"), T(FID::OPP_LEVEL, "OL"), T(FID::BONUS_TIME, "BT"),
        T(FID::OPP_NAME, "ON"), T(FID::POINTS_PER_WORD, "BP"), T(FID::WORD_LIST, "WL"), T(FID::USERNAME, "UN"),
        T(FID::POTION_USED, "po"), T(FID::COINS, "CO"), T(FID::ATTEMPTS, "at"), T(FID::POTIONS, "PO"),
        T(FID::FRIEND_CODE, "fc"), T(FID::IS_REMATCH, "RM"), T(FID::REWARD, "rw"), T(FID::OPP_SCORE, "OS"),
        // PKT_ID
        T(PKT_ID::USER_GET_RESPONSE_PACKET, "UR"), T(PKT_ID::EDIT_USERNAME_PACKET, "EU"),
        T(PKT_ID::BOX_OPEN_RESULT_PACKET, "MR"), T(PKT_ID::REDEEM_REF_CODE_RESULT_PACKET, "RCS"),
        T(PKT_ID::ROOM_FIND_RESULT_PACKET, "RFS"), T(PKT_ID::GET_BOX_OPEN_PACKET, "mb"),
        T(PKT_ID::REDEEM_REF_CODE_PACKET, "RC"), T(PKT_ID::ROOM_FIND_PACKET, "RF"), T(PKT_ID::USER_GET_PACKET, "ug"),
        T(PKT_ID::GAME_RESULT_PACKET, "GR"), T(PKT_ID::GAME_START_PACKET, "GS"), T(PKT_ID::OPP_SCORED_PACKET, "OS"),
        T(PKT_ID::WORD_LIST_PACKET, "WL"), T(PKT_ID::GAME_JOIN_ACK_PACKET, "ja"),
        T(PKT_ID::GAME_RECONNECT_PACKET, "GRN"), T(PKT_ID::GAME_JOIN_PACKET, "jp"),
        T(PKT_ID::GAME_START_ACK_PACKET, "GSA"), T(PKT_ID::GENERIC_GET_PACKET, "GG"),
        T(PKT_ID::GET_WORD_PACKET, "gw"), T(PKT_ID::WORD_SOLVED_PACKET, "ws"),
        // PKT_FD
        T(PKT_FD::PACKET_TYPE, "PTY"),
        // StatCounter
        T(StatCounter::Game, "game"), T(StatCounter::AdRevenue, "adRevenue"), T(StatCounter::Payment, "payment"),
        T(StatCounter::Fraud, "fraud"), T(StatCounter::Popup, "popup"), T(StatCounter::KFactor, "kfactor"),
        T(StatCounter::Performance, "perform"), T(StatCounter::Economy, "economy"),
        T(StatCounter::Engagement, "engage"), T(StatCounter::Activity, "activity"), T(StatCounter::Funnel, "funnel"),
        // storage keys
        T(LS_KEY_SOUND, "KD:user:sound"), T(LS_KEY_SFX, "KD:user:sfx"), T(LS_KEY_CHAT, "KD:user:chat"),
        T(LS_KEY_FTUE_STAGE, "KD:user:ftuestage"), T(LS_KEY_PID, "KD:user:pid"),
        T(LS_KEY_GAME_CENTER_TYPE, "KD:user:game_centre_type"), T(LS_KEY_GAME_CENTER_ID, "KD:user:game_centre_id"),
        T(LS_KEY_GAME_CENTER_NAME, "KD:user:game_centre_name"),
        T(LS_KEY_GAME_CENTER_USERNAME, "KD:user:game_centre_username"),
        T(LS_KEY_GAME_CENTER_AVATAR, "KD:user:game_centre_avatar"),
        T(LS_KEY_GAME_CENTER_ACCOUNT, "KD:user:game_centre_account"),
        T(LS_KEY_GAME_CENTRE_ENABLED, "KD:user:game_centre_enabled"),
        T(LS_BRANCH_REFERRAL_CODE, "branch_referral_code"), T(LS_KEY_DEVICE, "KD:device:id"),
        T(LS_KEY_LAST_RATE_US_TS, "KD:user:lastrateus"), T(LS_KEY_RATING_DONE, "KD:user:ratingdone"),
        T(LS_KEY_VISIT, "KD:user:visit"), T(LS_KEY_LAST_ROOM_ID, "KD:user:last_room_id"),
        T(LS_KEY_INVITE_ROOM_ID, "KD:user:invite_room_id"), T(LS_GAME_COUNT_2LUDO, "KD:gamecount:2ludo"),
        T(LS_GAME_COUNT_4LUDO, "KD:gamecount:4ludo"), T(LS_KEY_AD_WATCHED_COIN, "KD:device:ad_watched:coin"),
        T(LS_KEY_AD_WATCHED_GEM, "KD:device:ad_watched:gem"),
        T(LS_KEY_LAST_AD_WATCH_TIME, "KD:device:last_watch_time"),
        T(LS_KEY_PENDING_AD_REWARD_COIN, "KD:user:pending_ad_reward_coin"),
        T(LS_KEY_PENDING_AD_REWARD_GEM, "KD:user:pending_ad_reward_gem"),
        T(LS_APP_INSTALL_TIME, "KD:device:app_install_time"), T(LS_KEY_CONNECT_USING_IP, "KD:user:connect_using_ip"),
    };
#undef T
    // Holds the names seen so far, not the texts, since texts may repeat between groups while a
    // qualified name may not.
    std::set<std::string> names;
    for (const Row& row : rows) {
        // The std::string on the left makes this a comparison of characters. Failures do not stop
        // the loop, so one run shows all the texts that differ.
        EXPECT_EQ(std::string(row.constant), row.text) << row.name;
        // Catches a row that was copied without changing its constant. Such a row would pass the
        // text check above, because it is correct in itself.
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " listed twice";
    }
    // Guards the table against lost rows. The set counts distinct names, so 293 rows with one name
    // repeated would give 292 and fail as well. Adding a constant means adding its row and raising
    // this number; the count cannot tell by itself that a constant was declared without a row.
    EXPECT_EQ(names.size(), 293u);
}

// The same idea as the spelling table, for values that are not text. There is no count to keep in
// step here, so a row that is removed goes unnoticed.
TEST(Constants, NumbersAndColoursAreExact) {
    struct Number {
        const char* name;
        // The rows are filled with braces, which forbid narrowing: a constant that became too
        // large for 32 bits, or turned into a floating-point value, would stop the build instead
        // of being cut.
        std::int32_t constant;
        std::int32_t value;
    };
    // The time units are whole seconds: THIRTY_MINUTE is 30 * 60 = 1800, THREE_HOURS is 3 * 3600 =
    // 10800 and EIGHT_HOURS is 8 * 3600 = 28800. The results are written out so that the check
    // does not repeat the arithmetic that may have produced the constant.
    const Number numbers[] = {
        {"DiceNumber::ONE", DiceNumber::ONE, 1}, {"DiceNumber::TWO", DiceNumber::TWO, 2},
        {"DiceNumber::THREE", DiceNumber::THREE, 3}, {"DiceNumber::FOUR", DiceNumber::FOUR, 4},
        {"DiceNumber::FIVE", DiceNumber::FIVE, 5}, {"DiceNumber::SIX", DiceNumber::SIX, 6},
        {"TimeUnits::FIFTEEN_SECONDS", TimeUnits::FIFTEEN_SECONDS, 15},
        {"TimeUnits::THIRTY_SECONDS", TimeUnits::THIRTY_SECONDS, 30},
        {"TimeUnits::ONE_MINUTE", TimeUnits::ONE_MINUTE, 60}, {"TimeUnits::TEN_MINUTE", TimeUnits::TEN_MINUTE, 600},
        {"TimeUnits::THIRTY_MINUTE", TimeUnits::THIRTY_MINUTE, 1800},
        {"TimeUnits::ONE_HOUR", TimeUnits::ONE_HOUR, 3600}, {"TimeUnits::THREE_HOURS", TimeUnits::THREE_HOURS, 10800},
        {"TimeUnits::EIGHT_HOURS", TimeUnits::EIGHT_HOURS, 28800}, {"TimeUnits::ONE_DAY", TimeUnits::ONE_DAY, 86400},
    };
    // The name is added to the message because the expressions printed by the macro, n.constant
    // and n.value, are the same for all rows.
    for (const Number& n : numbers) EXPECT_EQ(n.constant, n.value) << n.name;

    struct Colour {
        const char* name;
        // Both colours are held as Color3B, so the expected value goes through the same type as
        // the constant before the channels are compared.
        Color3B constant;
        Color3B value;
    };
    // The braces list red, green and blue in that order. If red and blue were swapped in ALIZARIN,
    // giving 60, 76, 232, the checks on r and b would fail and the one on g would pass.
    const Colour colours[] = {
        {"FlatColor::ALIZARIN", FlatColor::ALIZARIN, {232, 76, 60}},
        {"FlatColor::POME", FlatColor::POME, {193, 59, 44}},
        {"FlatColor::PETER_RIVER", FlatColor::PETER_RIVER, {55, 151, 211}},
        {"FlatColor::BELIZE_HOLE", FlatColor::BELIZE_HOLE, {35, 129, 187}},
        {"FlatColor::EMERALD", FlatColor::EMERALD, {74, 186, 110}},
        {"FlatColor::NEPHRITIS", FlatColor::NEPHRITIS, {33, 175, 96}},
        {"FlatColor::DARK_GRAY", FlatColor::DARK_GRAY, {68, 75, 84}},
        {"FlatColor::DARK_GREEN", FlatColor::DARK_GREEN, {37, 114, 42}},
    };
    for (const Colour& c : colours) {
        // Channels are compared one at a time, so a failure shows which of them is off, and a
        // colour that is wrong in several reports each.
        EXPECT_EQ(c.constant.r, c.value.r) << c.name;
        EXPECT_EQ(c.constant.g, c.value.g) << c.name;
        EXPECT_EQ(c.constant.b, c.value.b) << c.name;
    }
}
