#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

#include "Core/Constants.h"
#include "Core/Globals.h"

using namespace engine;

// The texts are usable in constant expressions, so they are ready before any dynamic
// initialiser of another translation unit reads them.
static_assert(Events::EVENT_ROUTER_OPEN[0] == 'e', "constant-initialised text");
static_assert(FlatColor::ALIZARIN.r == 232, "constant-initialised colour");

namespace {

void expectDistinct(const char* group, std::initializer_list<const char*> texts) {
    std::set<std::string> seen;
    for (const char* t : texts) EXPECT_TRUE(seen.insert(t).second) << group << " repeats \"" << t << "\"";
}

}  // namespace

TEST(Constants, LookalikeValuesStayApart) {
    struct Case {
        const char* constant;
        const char* text;
    };
    const Case cases[] = {
        {ROUTE_HEADER::JOIN, "jo"},        {ROUTE_HEADER::JOIN_ACK, "JO"}, {FID::POTION_USED, "po"},
        {FID::POTIONS, "PO"},              {ROUTE_HEADER::USER, "us"},     {FID::USER_SCORE, "US"},
        {ROUTE_HEADER::STATUS, "st"},      {FID::START_TIME, "ST"},        {Events::ROOM_JOIN, "roomJoin"},
        {GAME_URI::ROOM_JOIN, "RJ"},       {PAYLOAD::ROOM_JOIN, "RJ"},     {NodeNames::COIN_SHOP, "cointShop"},
        {Buttons::ISLAND_BTN, "island"},   {NewsField::ISLAND, "island"},  {MID::TIME, "TM"},
        {GAME_URI::TOKEN_MOVE, "TM"},      {ROUTE_HEADER::TIME_SYNC, "TS"}, {PKT_FD::PACKET_TYPE, "PTY"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(c.constant), c.text);
}

TEST(Constants, TextsCompareByContentAndServeAsKeys) {
    // A name read from a scene file or the wire lives in its own buffer.
    const std::string clicked = std::string("okB") + "tn";
    EXPECT_TRUE(clicked == Buttons::OK_BTN);
    EXPECT_FALSE(clicked == Buttons::OPEN_BOX_BTN);

    ValueMap payload{{FID::GAME_TYPE, Value(1)}, {MID::ROUTE_HEADER, Value(ROUTE_HEADER::GAME)}};
    EXPECT_TRUE(Globals::checkInValueMap(payload, "GT"));
    EXPECT_EQ(payload.at("RH").asString(), "ga");
}

TEST(Constants, NoTwoNamesOfAGroupShareATextAndStorageKeysArePrefixed) {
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
    expectDistinct("ROUTE_HEADER",
                   {ROUTE_HEADER::USER, ROUTE_HEADER::GAME, ROUTE_HEADER::JOIN, ROUTE_HEADER::JOIN_ACK,
                    ROUTE_HEADER::HEARTBEAT, ROUTE_HEADER::HEARTBEAT_ACK, ROUTE_HEADER::ROUTER, ROUTE_HEADER::STATUS,
                    ROUTE_HEADER::CONNECTION_REFUSED, ROUTE_HEADER::TIME_SYNC, ROUTE_HEADER::CLOSE});
    expectDistinct("GAME_URI",
                   {GAME_URI::USER_JOIN, GAME_URI::DICE_ROLL, GAME_URI::UNDO_DICE_ROLL, GAME_URI::TOKEN_SELECT,
                    GAME_URI::TOKEN_MOVE, GAME_URI::TOKEN_HIDE, GAME_URI::ROOM_CREATE, GAME_URI::ROOM_JOIN,
                    GAME_URI::ROOM_JOIN_ACK, GAME_URI::NEXT_TURN, GAME_URI::LEFT, GAME_URI::LEFT_REAL,
                    GAME_URI::LEAVE_GAME, GAME_URI::RECONNECT, GAME_URI::RECONNECT_ACK, GAME_URI::GAME_MSG,
                    GAME_URI::GAME_GIFT});
    expectDistinct("FID", {FID::GAME_TYPE,    FID::GAME_MODE,       FID::SNID,        FID::SNUID,
                           FID::GAME_LENGTH,  FID::OPP_LEFT_TIME,   FID::USER_LEFT_TIME, FID::OPP_LEVEL,
                           FID::OPP_NAME,     FID::WORD_LIST,       FID::POTION_USED, FID::ATTEMPTS,
                           FID::FRIEND_CODE,  FID::REWARD,          FID::USER_SCORE,  FID::NOT_FOUND,
                           FID::GAME_STATE,   FID::TIME_STAMP,      FID::START_TIME,  FID::OPP_LEAD_TIME,
                           FID::ERROR,        FID::BONUS_TIME,      FID::POINTS_PER_WORD, FID::USERNAME,
                           FID::COINS,        FID::POTIONS,         FID::IS_REMATCH,  FID::OPP_SCORE});
    expectDistinct("PKT_ID",
                   {PKT_ID::USER_GET_RESPONSE_PACKET, PKT_ID::EDIT_USERNAME_PACKET, PKT_ID::BOX_OPEN_RESULT_PACKET,
                    PKT_ID::REDEEM_REF_CODE_RESULT_PACKET, PKT_ID::ROOM_FIND_RESULT_PACKET,
                    PKT_ID::GET_BOX_OPEN_PACKET, PKT_ID::REDEEM_REF_CODE_PACKET, PKT_ID::ROOM_FIND_PACKET,
                    PKT_ID::USER_GET_PACKET, PKT_ID::GAME_RESULT_PACKET, PKT_ID::GAME_START_PACKET,
                    PKT_ID::OPP_SCORED_PACKET, PKT_ID::WORD_LIST_PACKET, PKT_ID::GAME_JOIN_ACK_PACKET,
                    PKT_ID::GAME_RECONNECT_PACKET, PKT_ID::GAME_JOIN_PACKET, PKT_ID::GAME_START_ACK_PACKET,
                    PKT_ID::GENERIC_GET_PACKET, PKT_ID::GET_WORD_PACKET, PKT_ID::WORD_SOLVED_PACKET});
    expectDistinct("MID", {MID::ROUTE_HEADER, MID::USER_ID, MID::DEVICE_ID, MID::TIME, MID::SESSION_KEY, MID::PAYLOAD,
                           MID::PAYLOAD_URI});
    expectDistinct("PageNames", {PageNames::PAGE_LOGIN, PageNames::PAGE_LOBBY, PageNames::PAGE_BOARD,
                                 PageNames::PAGE_ROOM, PageNames::PAGE_SAANP_SEEDHI});
    expectDistinct("ConfigNames",
                   {ConfigNames::Constants, ConfigNames::Experiment, ConfigNames::DummyUser, ConfigNames::NewsForms,
                    ConfigNames::RequirementConfig, ConfigNames::RewardConfig, ConfigNames::GiftConfig,
                    ConfigNames::GoalsConfig, ConfigNames::ShopConfig, ConfigNames::LevelConfig,
                    ConfigNames::ChatConfig});
    expectDistinct("StatCounter",
                   {StatCounter::Game, StatCounter::Payment, StatCounter::Popup, StatCounter::Performance,
                    StatCounter::Engagement, StatCounter::Funnel, StatCounter::AdRevenue, StatCounter::Fraud,
                    StatCounter::KFactor, StatCounter::Economy, StatCounter::Activity});

    const std::initializer_list<const char*> storageKeys = {
        LS_KEY_SOUND, LS_KEY_SFX, LS_KEY_CHAT, LS_KEY_FTUE_STAGE, LS_KEY_PID, LS_KEY_GAME_CENTER_TYPE,
        LS_KEY_GAME_CENTER_ID, LS_KEY_GAME_CENTER_NAME, LS_KEY_GAME_CENTER_USERNAME, LS_KEY_GAME_CENTER_AVATAR,
        LS_KEY_GAME_CENTER_ACCOUNT, LS_KEY_GAME_CENTRE_ENABLED, LS_KEY_DEVICE, LS_KEY_LAST_RATE_US_TS,
        LS_KEY_RATING_DONE, LS_KEY_VISIT, LS_KEY_LAST_ROOM_ID, LS_KEY_INVITE_ROOM_ID, LS_GAME_COUNT_2LUDO,
        LS_GAME_COUNT_4LUDO, LS_KEY_AD_WATCHED_COIN, LS_KEY_AD_WATCHED_GEM, LS_KEY_LAST_AD_WATCH_TIME,
        LS_KEY_PENDING_AD_REWARD_COIN, LS_KEY_PENDING_AD_REWARD_GEM, LS_APP_INSTALL_TIME, LS_KEY_CONNECT_USING_IP};
    expectDistinct("storage keys", storageKeys);
    for (const char* key : storageKeys) {
        const std::string k = key;
        EXPECT_TRUE(Globals::startsWith(k, "KD:user:") || Globals::startsWith(k, "KD:device:") ||
                    Globals::startsWith(k, "KD:gamecount:"))
            << k;
    }
    EXPECT_EQ(std::string(LS_BRANCH_REFERRAL_CODE), "branch_referral_code");
}
