#pragma once
// What the game and the studio's game server agree on: the paths under the server's base
// address, the form fields and query keys the game sends, and the fields of the JSON replies
// it reads. The values belong to the server and must stay as they are.

namespace gq::protocol {

// The game's name on the server: the `app` field of a registration, and a path.
constexpr const char* kApp = "gemquadcd";

// ---- paths
constexpr const char* kRegisterPath = "/register";  // POST: a new account, by social id or by e-mail
constexpr const char* kGamePath = "/game/";         // then kApp: the profile's backup (stored, fetched)
constexpr const char* kScoresPath = "/scores";      // after the game's path: the friends' scores

// ---- form fields and query keys
constexpr const char* kFieldFbid = "fbid";        // the social-network id
constexpr const char* kFieldApp = "app";          // kApp
constexpr const char* kFieldLang = "lang";        // the language code, in lower case
constexpr const char* kFieldData = "data";        // the whole profile as JSON text
constexpr const char* kFieldName = "name";        // as the player typed them
constexpr const char* kFieldEmail = "email";
constexpr const char* kFieldCountry = "country";
constexpr const char* kFieldMethod = "_method";   // a POST that stands for another method
constexpr const char* kMethodPut = "PUT";
constexpr const char* kFieldUserId = "userid";    // the account id, for the friends' scores

// ---- reply fields
constexpr const char* kReplySuccess = "success";
constexpr const char* kReplySuccessMisspelt = "sucess";  // some replies spell it so; it counts as well
// Either spelling, for the replies that accept both.
constexpr const char* kReplySuccessFields[] = {kReplySuccess, kReplySuccessMisspelt};
constexpr const char* kReplyCode = "code";  // a registration's validation code
constexpr const char* kReplyUser = "user";  // a registration's account id; the player, with the friends' scores
constexpr const char* kReplyData = "data";  // the profile fetched; the friends' rows
// A friend's row, and the player's own record under kReplyUser.
constexpr const char* kFriendName = "name";
constexpr const char* kFriendFbid = "fbid";
constexpr const char* kFriendPicture = "picture";
constexpr const char* kFriendScore = "score";
constexpr const char* kFriendLevel = "level";

// The registration code that says the social id or the e-mail already has an account.
constexpr const char* kExistingAccount = "000000";

}  // namespace gq::protocol
