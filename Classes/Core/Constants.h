/*
 * Gives the game one spelling for each shared name and number, with no code to run. The namespaces
 * keep the vocabularies apart, since the same short text recurs with different meanings: "TS" is a
 * route header, a game payload type and a field key. The message groups are used in steps: MID
 * keys open the envelope, its "RH" value is matched against ROUTE_HEADER, and that route decides
 * whether the type belongs to GAME_URI or to PKT_ID, whose messages carry FID fields.
 */
#pragma once

// The game's shared vocabulary: page, configuration, event, button, node, route, payload, field,
// telemetry and storage-key names, plus a few colour, dice and time constants.
//
// Every constant is constant-initialised (inline constexpr), so code that runs during static
// initialisation of any translation unit can use it safely.
//
// Texts are `const char*`: they compare by content against a std::string (`name ==
// Buttons::OK_BTN`), convert to ValueMap keys, Value and std::string parameters. Comparing two
// raw `const char*` with == compares addresses: compare through a std::string instead.
//
// Several values differ only in letter case and mean different things ("jo" / "JO", "po" / "PO",
// "us" / "US", "st" / "ST"): every comparison is exact.

#include <cstdint>

#include "engine/base/Types.h"

// The code a button callback receives; a click passes 0.
using CustomButtonEvent = int;

// Keys of the pages the scene controller creates and shows.
namespace PageNames {
// The text is the page's key, so a new page needs one that no other page has; two pages with equal
// texts could not be told apart.
inline constexpr const char* PAGE_LOGIN = "loginPage";
inline constexpr const char* PAGE_LOBBY = "lobbyPage";
inline constexpr const char* PAGE_BOARD = "boardPage";
inline constexpr const char* PAGE_ROOM = "roomPage";
inline constexpr const char* PAGE_SAANP_SEEDHI = "saanpSeedhiPage";
}  // namespace PageNames

// Configuration file names; the file read for a name is that name followed by ".json".
namespace ConfigNames {
// By the rule above this reads "baseConfig.json". The identifier does not give the file name, so
// renaming the file means changing the text here.
inline constexpr const char* Constants = "baseConfig";
inline constexpr const char* Experiment = "experimentConfig";
inline constexpr const char* DummyUser = "dummyBlob";
// Singular in the text though plural in the identifier: the file is "newsForm.json".
inline constexpr const char* NewsForms = "newsForm";
inline constexpr const char* RequirementConfig = "requirementConfig";
inline constexpr const char* RewardConfig = "rewardConfig";
inline constexpr const char* GiftConfig = "giftConfig";
inline constexpr const char* GoalsConfig = "goalsConfig";
inline constexpr const char* ShopConfig = "shopConfig";
// Shortened in the text, so the file is "lvlConfig.json" and not "levelConfig.json".
inline constexpr const char* LevelConfig = "lvlConfig";
inline constexpr const char* ChatConfig = "chatConfig";
}  // namespace ConfigNames

// Rewarded-video ad networks, as the user record names them.
namespace ThirdParty {
// The texts are all lower case and comparisons are exact, so "AdMob" would not match "admob".
inline constexpr const char* VUNGLE = "vungle";
inline constexpr const char* UNITY = "unity";
inline constexpr const char* ADMOB = "admob";
}  // namespace ThirdParty

// Keys of news and inbox items.
namespace NewsField {
inline constexpr const char* TYPE = "type";
inline constexpr const char* SUB_TYPE = "sub";
inline constexpr const char* CODE = "code";
// The three friend keys shorten the word to "frn"; "friendName" would be a different key.
inline constexpr const char* FRIEND_NAME = "frnName";
inline constexpr const char* FRIEND_PIC = "frnPic";
inline constexpr const char* FRIEND_LEVEL = "frnLvl";
// The key for a time depends on the map being read: "time" in a news item, "TM" in the message
// envelope (MID::TIME) and "TS" in a typed message (FID::TIME_STAMP).
inline constexpr const char* TIMESTAMP = "time";
inline constexpr const char* FORM = "form";
inline constexpr const char* TEXT = "text";
inline constexpr const char* TITLE = "title";
inline constexpr const char* COUNT = "count";
inline constexpr const char* WON = "won";
inline constexpr const char* LOSS = "loss";
inline constexpr const char* EXPIRE = "expire";
inline constexpr const char* PRIORITY = "prior";
inline constexpr const char* POINT = "point";
inline constexpr const char* ISLAND = "island";
// A key of its own beside "point", written without a capital; both can be present in one item.
inline constexpr const char* UR_POINT = "urpoint";
inline constexpr const char* READ = "read";
}  // namespace NewsField

// Names of the event bus.
namespace Events {
// The bus matches the text, not the identifier, and the two differ here: USER became "Player", as
// it did for the alias event, while the potion, XP and level events keep "User". Use the constant
// on both the sending and the listening side.
inline constexpr const char* EVENT_USER_COIN_UPDATE = "eventPlayerCoinUpdate";
inline constexpr const char* EVENT_USER_ALIAS_UPDATE = "eventPlayerAliasUpdate";
inline constexpr const char* EVENT_PRELOAD_DONE = "eventPreloadDone";
inline constexpr const char* EVENT_LOGIN_DONE = "eventLoginDone";
inline constexpr const char* EVENT_PLAYER_LOADED = "eventPlayerLoaded";
inline constexpr const char* EVENT_PLAYER_LOAD_FAILED = "eventPlayerLoadFailed";
inline constexpr const char* EVENT_CONFIG_LOADED = "eventConfigLoaded";
inline constexpr const char* EVENT_ROOM_CHECK_DONE = "eventRoomCheckDone";
inline constexpr const char* EVENT_RELOAD_READY = "eventReloadReady";
inline constexpr const char* EVENT_USER_POTION_UPDATE = "eventUserPotionUpdate";
inline constexpr const char* EVENT_USER_XP_UPDATE = "eventUserXpUpdate";
inline constexpr const char* EVENT_USER_LEVEL_UP = "eventUserLevelUp";
inline constexpr const char* EVENT_CHEST_BTN_TOGGLE = "eventChestBtnToggle";
inline constexpr const char* EVENT_MULTI_HUD_ADDED = "eventMultiHudAdded";
inline constexpr const char* EVENT_QUEUE_NOTIF = "eventQueueNotif";
inline constexpr const char* EVENT_OPP_REMATCH_REQ = "eventOppRematchRequest";
inline constexpr const char* EVENT_NETWORK_PROBLEM = "eventNetworkProblem";
inline constexpr const char* EVENT_NETWORK_FIXED = "eventNetworkFixed";
// This pair and the EVENT_GAME_SERVICE_LOGIN pair at the end of the list are separate names. A
// listener on one pair does not hear the other, so code that cares about both must register for
// both.
inline constexpr const char* EVENT_GAME_CENTRE_LOGIN_SUCCESS = "eventGameCentreLoginSuccess";
inline constexpr const char* EVENT_GAME_CENTRE_LOGIN_FAIL = "eventGameCentreLoginFail";
// The text has a capital C inside "BroadCast"; a literal typed as "Broadcast" would name another
// event.
inline constexpr const char* EVENT_SHOW_BROADCAST_MSG = "eventShowBroadCastMsg";
inline constexpr const char* EVENT_PLAYER_TURN_DICE_ROLL = "eventPlayerTurnDiceRoll";
inline constexpr const char* EVENT_PLAYER_TURN_TOKEN_MOVE = "eventPlayerTurnTokenMove";
inline constexpr const char* EVENT_PLAYER_DICE_RESULT = "eventPlayerDiceResult";
inline constexpr const char* EVENT_PLAYER_TIME_UP = "eventPlayerTimeUp";
inline constexpr const char* EVENT_PLAYER_TOKEN_SELECTED = "eventPlayerTokenSelected";
inline constexpr const char* EVENT_PLAYER_NUM_SELECTED = "eventPlayerNumberSelected";
inline constexpr const char* EVENT_TOKEN_MOVEMENT_DONE = "eventTokenMovementDone";
inline constexpr const char* EVENT_HIDE_TOOL_TIP = "eventHideToolTip";
inline constexpr const char* EVENT_PIECE_KILLED = "eventPieceKilled";
inline constexpr const char* EVENT_PIECE_GOAL_REACHED = "eventPieceGoalReached";
inline constexpr const char* EVENT_UNDO_RESPONSE = "eventUndoResponse";
// Breaks the pattern of the list: its text has no "event" in front, so a filter on that prefix
// would miss it. GAME_URI and PAYLOAD have a ROOM_JOIN too, with the text "RJ", so keep the
// namespace in front of the name.
inline constexpr const char* ROOM_JOIN = "roomJoin";
inline constexpr const char* EVENT_FACEBOOK_LOGIN_FAILED = "eventFacebookLoginFailed";
inline constexpr const char* EVENT_ROUTER_OPEN = "eventRouterOpen";
inline constexpr const char* EVENT_ROUTER_RECONNECT = "eventRouterReconnect";
inline constexpr const char* EVENT_INVITE_ROOM_ID = "eventInviteRoomId";
inline constexpr const char* EVENT_VIDEO_WATCH_RESULT = "eventVideoWatchResult";
// The words change order between identifier and text ("eventReachedSSEnd"), so searching logs for
// the identifier's wording finds nothing.
inline constexpr const char* EVENT_SS_REACHED_END = "eventReachedSSEnd";
// The text drops "Response", unlike EVENT_UNDO_RESPONSE, whose text keeps it.
inline constexpr const char* EVENT_FB_ALERT_RESPONSE = "eventFbAlert";
inline constexpr const char* EVENT_CHAT_TOGGLED = "eventChatToggled";
inline constexpr const char* EVENT_GAME_SERVICE_LOGIN_SUCCESS = "eventGameServiceLoginSuccess";
inline constexpr const char* EVENT_GAME_SERVICE_LOGIN_FAILED = "eventGameServiceLoginFail";
}  // namespace Events

// Named RGB colours.
namespace FlatColor {
// Channels run red, green, blue from 0 to 255, so this one is E84C3C in hexadecimal. The first six
// colours form three pairs in which the second is darker in every channel: here 232, 76, 60 is
// followed by 193, 59, 44.
inline constexpr engine::Color3B ALIZARIN{232, 76, 60};
inline constexpr engine::Color3B POME{193, 59, 44};
inline constexpr engine::Color3B PETER_RIVER{55, 151, 211};
inline constexpr engine::Color3B BELIZE_HOLE{35, 129, 187};
inline constexpr engine::Color3B EMERALD{74, 186, 110};
inline constexpr engine::Color3B NEPHRITIS{33, 175, 96};
inline constexpr engine::Color3B DARK_GRAY{68, 75, 84};
inline constexpr engine::Color3B DARK_GREEN{37, 114, 42};
}  // namespace FlatColor

// Sound-effect file names; the sound player looks them up under "Sound/".
namespace SoundFiles {
// Bare names, because SoundController::getSoundFileName adds the folder: "swiff.mp3" becomes
// "Sound/swiff.mp3" unless the search paths already find the bare name. The controller's preload
// lists and its last-second sound are literals in its own source and are not repeated here, so a
// change of asset names has to cover both places.
inline constexpr const char* SWIFF_SOUND = "swiff.mp3";
inline constexpr const char* TAP_SOUND = "tap.mp3";
inline constexpr const char* COIN_COLLECT = "coin.mp3";
// The controller's background-music calls have empty bodies, so despite its name this file can be
// heard only when it is played as an effect.
inline constexpr const char* SURR_MUSIC = "surround.mp3";
inline constexpr const char* BUBBLE_SOUND = "bubble.mp3";
inline constexpr const char* CHEST_OPEN_SOUND = "chestopen.mp3";
inline constexpr const char* ERROR_SOUND = "error.mp3";
inline constexpr const char* ATTEMPT_SOUND = "attempt.mp3";
inline constexpr const char* WORD_FORMED_SOUND = "wordformed.mp3";
inline constexpr const char* OPP_SOLVED_SOUND = "oppsolved.mp3";
}  // namespace SoundFiles

// Node names of buttons in the scene files; they must match the files character for character.
namespace Buttons {
// The suffix varies between "Button", "Btn" and none at all, so a text cannot be worked out from
// its identifier. Copy it from the scene file when adding one.
inline constexpr const char* CHEST_BTN = "chestButton";
inline constexpr const char* OPEN_CHEST_BTN = "openChestBtn";
inline constexpr const char* GOAL_BTN = "goalButton";
inline constexpr const char* SHOP_BTN = "shopButton";
// Singular "setting" in the text, plural in the identifier.
inline constexpr const char* SETTINGS_BTN = "settingButton";
inline constexpr const char* NEWS_BTN = "newsButton";
inline constexpr const char* FRIENDLY_MATCH_BTN = "friendlyMatch";
// This text is also the beginning of the next three. Compare it whole: Globals::startsWith(name,
// "island") would be true for "island1", "island2" and "island3" as well.
inline constexpr const char* ISLAND_BTN = "island";
inline constexpr const char* ISLAND_1_BTN = "island1";
inline constexpr const char* ISLAND_2_BTN = "island2";
inline constexpr const char* ISLAND_3_BTN = "island3";
inline constexpr const char* CLOSE_POPUP_BTN = "closePopupBtn";
inline constexpr const char* FB_LOGIN_BTN = "fbButton";
inline constexpr const char* REFERRAL_BTN = "referralBtn";
// The "u" is lower case here, as is the "m" of "playmultiBtn" and the "o" of "tuteokButton";
// regular camel case would miss all three nodes.
inline constexpr const char* RATE_US_BTN = "rateusBtn";
inline constexpr const char* PROFILE_VIEW_BTN = "viewProfile";
inline constexpr const char* BUY_POTION_BTN = "buyPotion";
inline constexpr const char* BUY_COIN_BTN = "buyCoin";
inline constexpr const char* PLAY_MULTI_BTN = "playmultiBtn";
// Identifier and text name different things. What is matched is the node called "playAloneBtn", so
// look for that name in the scene files.
inline constexpr const char* CHALLENGE_F_BTN = "playAloneBtn";
inline constexpr const char* CANCEL_SEARCH_BTN = "cancelSearchBtn";
inline constexpr const char* OK_BTN = "okBtn";
inline constexpr const char* PLAY_AGAIN = "playAgainBtn";
inline constexpr const char* SHARE_BTN = "shareBtn";
// The scp, sfp, fsc and gp texts put "Btn" before the last word, whereas the bp, sp and fmp texts,
// where they have it, put it at the end. Follow the group when looking for a node.
inline constexpr const char* SCP_HOME_BTN = "scpBtnHome";
// Plural in the text: "scpBtnFriends".
inline constexpr const char* SCP_FRIEND_BTN = "scpBtnFriends";
inline constexpr const char* SCP_WHATSAPP_BTN = "scpBtnWhatsapp";
inline constexpr const char* SCP_FACEBOOK_BTN = "scpBtnFacebook";
inline constexpr const char* SCP_TWITTER_BTN = "scpBtnTwitter";
inline constexpr const char* SCP_INFO_BTN = "scpBtnInfo";
inline constexpr const char* SFP_SEND_BTN = "sfpBtnSend";
inline constexpr const char* FSC_SELECT_BTN = "fscBtnSelect";
inline constexpr const char* SHARE_CHALL_BTN = "shareChallengeBtn";
inline constexpr const char* OPEN_BOX_BTN = "openBoxBtn";
inline constexpr const char* ACCEPT_BOX_BTN = "acceptBoxBtn";
inline constexpr const char* ACCEPT_CHALL_BTN = "acceptChallBtn";
inline constexpr const char* REJECT_CHALL_BTN = "rejectChallBtn";
inline constexpr const char* USE_POTION_BTN = "usePotionBtn";
inline constexpr const char* BP_OPEN_BOX_BTN = "bpOpenBoxBtn";
inline constexpr const char* BP_INFO_BTN = "bpInfoBtn";
inline constexpr const char* GP_LEFT_BTN = "gpBtnLeft";
inline constexpr const char* GP_RIGHT_BTN = "gpBtnRight";
inline constexpr const char* BOP_TAP_CHEST_BTN = "bopTapChestBtn";
inline constexpr const char* SP_MUSIC_TOGGLE_BTN = "spMusicToggleBtn";
// "SFX" stays in capitals within the text, as "FB" does in the next one, while the login button is
// "fbButton" in lower case.
inline constexpr const char* SP_SFX_TOGGLE_BTN = "spSFXToggleBtn";
inline constexpr const char* SP_FB_TOGGLE_BTN = "spFBToggleBtn";
inline constexpr const char* SP_GAME_CENTER_TOGGLE_BTN = "spGameCenterToggleBtn";
inline constexpr const char* SP_PRIVACY_BTN = "spPrivacyBtn";
inline constexpr const char* SP_TERMS_BTN = "spTermsBtn";
inline constexpr const char* SP_HELP_BTN = "spHelpBtn";
inline constexpr const char* CLAIM_REWARD_BTN = "claimRewardBtn";
// The text carries no shop prefix, so it can be told from another button only if no other node in
// the searched tree is called "buyButton".
inline constexpr const char* SHOP_BUY_BTN = "buyButton";
inline constexpr const char* FMP_CREATE_BTN = "fmpCreateBtn";
inline constexpr const char* FMP_JOIN_BTN = "fmpJoinBtn";
inline constexpr const char* FMP_BACK_BTN = "fmpBackBtn";
// Not the same nodes as ISLAND_1_BTN and its neighbours: "fmpIsland1Btn" and "island1" are
// separate names, so a handler for one set does not cover the other.
inline constexpr const char* FMP_ISLAND_1 = "fmpIsland1Btn";
inline constexpr const char* FMP_ISLAND_2 = "fmpIsland2Btn";
inline constexpr const char* FMP_ISLAND_3 = "fmpIsland3Btn";
// Differs from BUY_COIN_BTN ("buyCoin") by its prefix; code that reacts to both buttons needs both
// names.
inline constexpr const char* FMP_BUY_BUTTON = "fmpBuyCoin";
inline constexpr const char* FMP_FINAL_JOIN_BTN = "fmpFinalJoinBtn";
inline constexpr const char* TUTE_OK_BTN = "tuteokButton";
inline constexpr const char* INVITE_WHATSAPP_BTN = "whatsappInviteBtn";
inline constexpr const char* INVITE_OTHERS_BTN = "shareInviteBtn";
inline constexpr const char* INVITE_BACK_BTN = "inviteBackBtn";
}  // namespace Buttons

// Names of other scene nodes that several screens look up.
namespace NodeNames {
// A node name is only a text to search for, so a lookup gives the right node only while the name
// is unique within the tree being searched.
inline constexpr const char* ROOT_NODE = "rootNode";
inline constexpr const char* POTION_CONTAINER = "potionContainer";
inline constexpr const char* COIN_CONTAINER = "coinContainer";
inline constexpr const char* XP_CONTAINER = "xpContainer";
inline constexpr const char* BUY_CONTAINER = "buyContainer";
inline constexpr const char* DIAMOND_SHOP = "diamondShop";
inline constexpr const char* COIN_SHOP = "cointShop";  // spelled so in the scene files
}  // namespace NodeNames

// Keys of the server message envelope.
namespace MID {
// Holds the key "RH", while the namespace of the same name holds the values found under it. Write
// MID:: in front: a using-directive for MID would make the bare name ambiguous in an expression.
// The same goes for PAYLOAD.
inline constexpr const char* ROUTE_HEADER = "RH";
inline constexpr const char* USER_ID = "UI";
inline constexpr const char* DEVICE_ID = "DD";
// Equal in text to GAME_URI::TOKEN_MOVE. There is no clash, since this "TM" is a key of the
// envelope and the other a value stored under "PU".
inline constexpr const char* TIME = "TM";
inline constexpr const char* SESSION_KEY = "SK";
inline constexpr const char* PAYLOAD = "PY";
// Tells how to read the message: a dice roll has "ga" under "RH" and "DR" under "PU". Check the
// route first, because "RC" means a room creation on the game route and a referral-code request on
// the user route.
inline constexpr const char* PAYLOAD_URI = "PU";
}  // namespace MID

// Router headers of server messages (the envelope's "RH" value).
namespace ROUTE_HEADER {
inline constexpr const char* USER = "us";
inline constexpr const char* GAME = "ga";
// Join and its acknowledgement differ in case alone, so lowering or raising the case of a header
// before comparing would mix them up. The heartbeat pair, "hb" and "ha", differs by letter
// instead.
inline constexpr const char* JOIN = "jo";
inline constexpr const char* JOIN_ACK = "JO";
inline constexpr const char* HEARTBEAT = "hb";
inline constexpr const char* HEARTBEAT_ACK = "ha";
inline constexpr const char* ROUTER = "ru";
inline constexpr const char* STATUS = "st";
inline constexpr const char* CONNECTION_REFUSED = "cr";
// Upper case like JOIN_ACK, while the other headers are lower case. On the game route the same
// text is a token selection, but there it stands under "PU" and not under "RH".
inline constexpr const char* TIME_SYNC = "TS";
inline constexpr const char* CLOSE = "cl";
}  // namespace ROUTE_HEADER

// Payload types of the game route (the envelope's "PU" value on "ga").
namespace GAME_URI {
inline constexpr const char* USER_JOIN = "UJ";
inline constexpr const char* DICE_ROLL = "DR";
// Ends in "DR", the text of the plain dice roll, so a search for "DR" inside the type would take
// an undo for a roll.
inline constexpr const char* UNDO_DICE_ROLL = "UDR";
inline constexpr const char* TOKEN_SELECT = "TS";
inline constexpr const char* TOKEN_MOVE = "TM";
inline constexpr const char* TOKEN_HIDE = "TH";
inline constexpr const char* ROOM_CREATE = "RC";
// Also the beginning of its acknowledgement "RJA"; "LF" and "LFR", and "RE" and "REA", are related
// in the same way. Test the whole text, never a prefix.
inline constexpr const char* ROOM_JOIN = "RJ";
inline constexpr const char* ROOM_JOIN_ACK = "RJA";
inline constexpr const char* NEXT_TURN = "NT";
inline constexpr const char* LEFT = "LF";
inline constexpr const char* LEFT_REAL = "LFR";
inline constexpr const char* LEAVE_GAME = "LG";
inline constexpr const char* RECONNECT = "RE";
inline constexpr const char* RECONNECT_ACK = "REA";
inline constexpr const char* GAME_MSG = "GM";
inline constexpr const char* GAME_GIFT = "GF";
}  // namespace GAME_URI

// The game-route payload types the room controller reads (same texts as in GAME_URI).
namespace PAYLOAD {
// A second copy of eight GAME_URI texts with nothing tying the two together at compile time, so a
// changed code must be changed in both. Equal literals need not share an address either, so
// comparing a pointer from one group with a pointer from the other proves nothing.
inline constexpr const char* USER_JOIN = "UJ";
inline constexpr const char* DICE_ROLL = "DR";
inline constexpr const char* TOKEN_SELECT = "TS";
inline constexpr const char* TOKEN_MOVE = "TM";
inline constexpr const char* TOKEN_HIDE = "TH";
inline constexpr const char* ROOM_CREATE = "RC";
inline constexpr const char* ROOM_JOIN = "RJ";
inline constexpr const char* ROOM_JOIN_ACK = "RJA";
}  // namespace PAYLOAD

// Field keys of the typed user-route messages.
namespace FID {
inline constexpr const char* GAME_TYPE = "GT";
// Also the text of GAME_URI::GAME_MSG; this one is a field key, that one a payload type.
inline constexpr const char* GAME_MODE = "GM";
// The two "sn" keys are whole lower-case words among two-letter codes, and one letter separates
// them: "snid" and "snuid".
inline constexpr const char* SNID = "snid";
inline constexpr const char* SNUID = "snuid";
inline constexpr const char* GAME_LENGTH = "GL";
inline constexpr const char* OPP_LEFT_TIME = "OT";
inline constexpr const char* USER_LEFT_TIME = "UT";
inline constexpr const char* OPP_LEVEL = "OL";
inline constexpr const char* OPP_NAME = "ON";
inline constexpr const char* WORD_LIST = "WL";
// Lower case for the potion used, upper case "PO" for POTIONS below; a lookup that ignores case
// would confuse the two.
inline constexpr const char* POTION_USED = "po";
inline constexpr const char* ATTEMPTS = "at";
inline constexpr const char* FRIEND_CODE = "fc";
inline constexpr const char* REWARD = "rw";
// The upper-case twin of the user route "us".
inline constexpr const char* USER_SCORE = "US";
inline constexpr const char* NOT_FOUND = "NF";
// "GS" is also the type code GAME_START_PACKET, just as "WL" and "OS" serve both as field keys
// here and as type codes in PKT_ID. A field is looked up as a key and a type is compared as a
// value, which keeps them apart.
inline constexpr const char* GAME_STATE = "GS";
inline constexpr const char* TIME_STAMP = "TS";
// Differs from the status route "st" only in case, and from TIME_STAMP just above by one letter.
inline constexpr const char* START_TIME = "ST";
inline constexpr const char* OPP_LEAD_TIME = "LT";
inline constexpr const char* ERROR = "ER";
inline constexpr const char* BONUS_TIME = "BT";
// The letters do not follow the identifier: "BP", next to "BT" for the bonus time.
inline constexpr const char* POINTS_PER_WORD = "BP";
inline constexpr const char* USERNAME = "UN";
inline constexpr const char* COINS = "CO";
inline constexpr const char* POTIONS = "PO";
inline constexpr const char* IS_REMATCH = "RM";
inline constexpr const char* OPP_SCORE = "OS";
}  // namespace FID

// Type codes of the typed user-route messages.
namespace PKT_ID {
// The answer to "ug" (USER_GET_PACKET). The two texts are not formed from each other, so a request
// and its answer have to be paired by constant, as with "mb" and "MR" for opening a box.
inline constexpr const char* USER_GET_RESPONSE_PACKET = "UR";
inline constexpr const char* EDIT_USERNAME_PACKET = "EU";
inline constexpr const char* BOX_OPEN_RESULT_PACKET = "MR";
// The request code "RC" with an S added; "RF" and "RFS" pair up likewise. A prefix test for the
// request would accept the result too.
inline constexpr const char* REDEEM_REF_CODE_RESULT_PACKET = "RCS";
inline constexpr const char* ROOM_FIND_RESULT_PACKET = "RFS";
inline constexpr const char* GET_BOX_OPEN_PACKET = "mb";
inline constexpr const char* REDEEM_REF_CODE_PACKET = "RC";
inline constexpr const char* ROOM_FIND_PACKET = "RF";
inline constexpr const char* USER_GET_PACKET = "ug";
// Begins the reconnect code "GRN", as "GS" begins its acknowledgement "GSA", so these need
// whole-text comparison as well.
inline constexpr const char* GAME_RESULT_PACKET = "GR";
inline constexpr const char* GAME_START_PACKET = "GS";
inline constexpr const char* OPP_SCORED_PACKET = "OS";
inline constexpr const char* WORD_LIST_PACKET = "WL";
inline constexpr const char* GAME_JOIN_ACK_PACKET = "ja";
inline constexpr const char* GAME_RECONNECT_PACKET = "GRN";
inline constexpr const char* GAME_JOIN_PACKET = "jp";
inline constexpr const char* GAME_START_ACK_PACKET = "GSA";
inline constexpr const char* GENERIC_GET_PACKET = "GG";
inline constexpr const char* GET_WORD_PACKET = "gw";
inline constexpr const char* WORD_SOLVED_PACKET = "ws";
}  // namespace PKT_ID

// Keys of received user-route maps.
namespace PKT_FD {
// None of the FID keys has this text, so the type can lie in the same map as the message's fields
// without replacing one of them.
inline constexpr const char* PACKET_TYPE = "PTY";  // carries the envelope's payload type
}  // namespace PKT_FD

// Counter-group names of telemetry records.
namespace StatCounter {
inline constexpr const char* Game = "game";
inline constexpr const char* Payment = "payment";
inline constexpr const char* Popup = "popup";
// Shortened in the text, as is "engage" below. Records are grouped by the text, so altering it
// would split a counter into an old and a new group.
inline constexpr const char* Performance = "perform";
inline constexpr const char* Engagement = "engage";
inline constexpr const char* Funnel = "funnel";
inline constexpr const char* AdRevenue = "adRevenue";
inline constexpr const char* Fraud = "fraud";
inline constexpr const char* KFactor = "kfactor";
inline constexpr const char* Economy = "economy";
inline constexpr const char* Activity = "activity";
}  // namespace StatCounter

// The faces of a die.
namespace DiceNumber {
// Each constant equals its face, so a drawn number can be compared directly.
// Globals::getUniformRand(ONE, SIX) can return both ends, while Globals::getRand(ONE, SIX) stops
// at 5 because its upper bound is excluded.
inline constexpr std::int32_t ONE = 1;
inline constexpr std::int32_t TWO = 2;
inline constexpr std::int32_t THREE = 3;
inline constexpr std::int32_t FOUR = 4;
inline constexpr std::int32_t FIVE = 5;
inline constexpr std::int32_t SIX = 6;
}  // namespace DiceNumber

// Durations in seconds.
namespace TimeUnits {
// Multiply by 1000 before comparing with Globals::millisecondNow(), and widen to 64 bits for
// longer spans: 24 days in milliseconds are 2,073,600,000 and fit in 32 bits, 25 days are
// 2,160,000,000 and do not.
inline constexpr std::int32_t FIFTEEN_SECONDS = 15;
inline constexpr std::int32_t THIRTY_SECONDS = 30;
inline constexpr std::int32_t ONE_MINUTE = 60;
inline constexpr std::int32_t TEN_MINUTE = 600;
inline constexpr std::int32_t THIRTY_MINUTE = 1800;
inline constexpr std::int32_t ONE_HOUR = 3600;
inline constexpr std::int32_t THREE_HOURS = 10800;
inline constexpr std::int32_t EIGHT_HOURS = 28800;
// 24 times 3600. Globals::formatTimeEasy writes the same 86400 as a literal of its own.
inline constexpr std::int32_t ONE_DAY = 86400;
}  // namespace TimeUnits

// Keys of the values the local store persists in the engine's key-value store. The first-run
// marker "PW:lastWrittenTime" and the match markers "PW:game:delta" and "PW:game:reward" are
// written where they are used.
inline constexpr const char* LS_KEY_SOUND = "KD:user:sound";
inline constexpr const char* LS_KEY_SFX = "KD:user:sfx";  // holds the vibration switch
// These texts are the addresses of saved values. After a change, what an installed game has stored
// under the old text is no longer found, so a rename needs a step that carries the value over.
inline constexpr const char* LS_KEY_CHAT = "KD:user:chat";
inline constexpr const char* LS_KEY_FTUE_STAGE = "KD:user:ftuestage";
inline constexpr const char* LS_KEY_PID = "KD:user:pid";
// The texts spell "centre" although most of the identifiers say CENTER; a key typed from the
// identifier would read another entry.
inline constexpr const char* LS_KEY_GAME_CENTER_TYPE = "KD:user:game_centre_type";
inline constexpr const char* LS_KEY_GAME_CENTER_ID = "KD:user:game_centre_id";
inline constexpr const char* LS_KEY_GAME_CENTER_NAME = "KD:user:game_centre_name";
inline constexpr const char* LS_KEY_GAME_CENTER_USERNAME = "KD:user:game_centre_username";
inline constexpr const char* LS_KEY_GAME_CENTER_AVATAR = "KD:user:game_centre_avatar";
inline constexpr const char* LS_KEY_GAME_CENTER_ACCOUNT = "KD:user:game_centre_account";
inline constexpr const char* LS_KEY_GAME_CENTRE_ENABLED = "KD:user:game_centre_enabled";
inline constexpr const char* LS_BRANCH_REFERRAL_CODE = "branch_referral_code";  // no prefix
// The part after "KD:" separates user, device and game-count entries by name alone, as they lie in
// one store. Code that picks entries by the "KD:user:" prefix leaves this one out, and the
// referral code above too.
inline constexpr const char* LS_KEY_DEVICE = "KD:device:id";
inline constexpr const char* LS_KEY_LAST_RATE_US_TS = "KD:user:lastrateus";
inline constexpr const char* LS_KEY_RATING_DONE = "KD:user:ratingdone";
inline constexpr const char* LS_KEY_VISIT = "KD:user:visit";
// The last room and the invited room have separate entries, so writing one leaves the other as it
// was.
inline constexpr const char* LS_KEY_LAST_ROOM_ID = "KD:user:last_room_id";
inline constexpr const char* LS_KEY_INVITE_ROOM_ID = "KD:user:invite_room_id";
// Games are counted under separate keys for "2ludo" and "4ludo"; a total has to add the two.
inline constexpr const char* LS_GAME_COUNT_2LUDO = "KD:gamecount:2ludo";
inline constexpr const char* LS_GAME_COUNT_4LUDO = "KD:gamecount:4ludo";
inline constexpr const char* LS_KEY_AD_WATCHED_COIN = "KD:device:ad_watched:coin";
inline constexpr const char* LS_KEY_AD_WATCHED_GEM = "KD:device:ad_watched:gem";
// The text leaves out "ad", and a single entry serves coin and gem adverts alike, whereas the
// entries above are kept for each kind.
inline constexpr const char* LS_KEY_LAST_AD_WATCH_TIME = "KD:device:last_watch_time";
// Pending rewards are filed under "user" while the watched entries are under "device", so the two
// sets do not share a prefix.
inline constexpr const char* LS_KEY_PENDING_AD_REWARD_COIN = "KD:user:pending_ad_reward_coin";
inline constexpr const char* LS_KEY_PENDING_AD_REWARD_GEM = "KD:user:pending_ad_reward_gem";
inline constexpr const char* LS_APP_INSTALL_TIME = "KD:device:app_install_time";
inline constexpr const char* LS_KEY_CONNECT_USING_IP = "KD:user:connect_using_ip";
