#pragma once
// The ids of the text table (Language), named by what each text says, with its English text.
// Screens, the experience table and the social bridge ask for every text through these names;
// the table's own files (LanguageTexts*.cpp) are keyed by the numbers.

namespace gq {

namespace TextId {

// ---- labels, buttons and dialog messages
constexpr unsigned kPlay = 0;                  // "Play"
constexpr unsigned kHowToPlay = 1;             // "How to Play"
constexpr unsigned kRegisterPromotion = 2;     // "Did you know that this icon lets you register with us and win 10
                                               //  extra lives? And if you login using Facebook you can win 15 lives.
                                               //  Register Now!!"
constexpr unsigned kSharePromotion = 3;        // "Did you know\n every time\n you share your progress via Facebook we
                                               //  give you 2 lives?\n Share with your friends and play more!!"
constexpr unsigned kFanPagePromotion = 5;      // "Become a Orvanti Games fan on Facebook, follow our news about
                                               //  upcoming releases and win great prizes!"
constexpr unsigned kTwitterPromotion = 6;      // "Follow us in Twitter and receive regular updates about upcoming
                                               //  releases and promotions.\n#OrvantiGames"
constexpr unsigned kCountry = 7;               // "Country:"
constexpr unsigned kYouHave = 8;               // "You have: "
constexpr unsigned kBuy = 9;                   // "Buy"
constexpr unsigned kNetworkOnline = 10;        // "Network Info:\n\nYou are successfully connected to the network.\nIf
                                               //  you are registered with us we will keep a cloud back-up of your
                                               //  progress on our servers."
constexpr unsigned kClose = 11;                // "Close"
constexpr unsigned kNetworkOffline = 12;       // "Network Info:\n\nYou are not connected to the internet. Functions
                                               //  for cloud backup and Facebook connect are not available."
constexpr unsigned kChooseRegistration = 13;   // "Choose your registration method:"
constexpr unsigned kRegister = 14;             // "Register"
constexpr unsigned kRegisterWithStudio = 15;   // "Register with Orvanti Games Studio Ltd."
constexpr unsigned kName = 16;                 // "Name:"
constexpr unsigned kCredits = 17;              // the credits, some thirty lines from "Produced By:" to the year and
                                               //  the studio's name
constexpr unsigned kEmail = 18;                // "Email:"
constexpr unsigned kPlayAgain = 19;            // "Play Again"
constexpr unsigned kSend = 21;                 // "Send"
constexpr unsigned kEnterValidationCode = 22;  // "Please enter the validation code we sent to your email:"
constexpr unsigned kRegistered = 23;           // "You have registered with us! You can take part in special prize
                                               //  draws and keep a cloud backup of your game data on our servers."
constexpr unsigned kYourScore = 25;            // "Your Score"
constexpr unsigned kMarket = 26;               // "Market"
constexpr unsigned kGamePaused = 27;           // "Game is Paused"
constexpr unsigned kResume = 28;               // "Resume"
constexpr unsigned kMenu = 29;                 // "Menu"
constexpr unsigned kBonusSuffix = 30;          // "% Bonus"
constexpr unsigned kLevel = 31;                // "Level"
constexpr unsigned kNewLifeIn = 32;            // "New life in: "
constexpr unsigned kUse = 33;                  // "use"
constexpr unsigned kShare = 34;                // "  Share"
constexpr unsigned kOk = 35;                   // "Ok"
constexpr unsigned kNoLives = 36;              // "No Lives"
constexpr unsigned kBack = 37;                 // "Back"
constexpr unsigned kPleaseWait = 38;           // "Please wait..."
constexpr unsigned kWrongCode = 39;            // "\n\nWrong code, try again."
constexpr unsigned kNoInternet = 41;           // "\n\nYou have not Internet access."
constexpr unsigned kPlayingGemquad = 42;       // "I am playing Gemquad: Zelvarin."
constexpr unsigned kLivesAdded = 43;           // "\n\nWe added %vid% lives to your account."
constexpr unsigned kReachedLevel = 44;         // "I just reach the level "
constexpr unsigned kTryToDefeatMe = 45;        // "Try to defeat me!!"
constexpr unsigned kGameDescription = 46;      // "Gemquad: Zelvarin is an original and fun jewel game from Orvanti
                                               //  Games Studio."
constexpr unsigned kMarketUnavailable = 47;    // "\n\nMarket it is not available in this device."
constexpr unsigned kPurchaseThanks = 48;       // "\nThanks for your purchase.\nWe added Zoruvi to your account."
constexpr unsigned kPurchaseFailed = 49;       // "\nOops, something has gone wrong!\nPlease try again."
constexpr unsigned kWelcomeBack = 50;          // "\n\nWelcome back."
constexpr unsigned kFriendsScore = 57;         // "Friends' Score"
constexpr unsigned kNoFriendsPlaying = 59;     // "You have no friends playing on Gemquad: Zelvarin"
constexpr unsigned kYourBestScores = 60;       // "Your Best Scores"
constexpr unsigned kProgressNotKept = 61;      // "\n\nYour progress cannot be saved on this device right now.\nYou
                                               //  can keep playing, but new progress may be lost."

// ---- the round screen's and the end panel's account of a round
constexpr unsigned kBestScore = 300;           // "Best score"
constexpr unsigned kNewRecord = 301;           // "New record!"
constexpr unsigned kItems = 302;               // "Items"
constexpr unsigned kExperience = 303;          // "Experience"
constexpr unsigned kOneMoreLife = 304;         // "One more life!"
constexpr unsigned kMultiplier = 305;          // "Multiplier"

// ---- level-up messages, for the levels that grant something
constexpr unsigned kLevelUpX2Coins = 100;      // "Great! You win the x2 coins. Now if you get them when clear an area
                                               //  your points will be multiplied by 2."
constexpr unsigned kLevelUpBonus5 = 101;       // "Amazing! You win a 5% bonus. When you finish a game your points
                                               //  will be increased."
constexpr unsigned kLevelUpTwoLives = 102;     // "We'll help you out: here are two more lives to continue playing."
constexpr unsigned kLevelUpX4Coins = 103;      // "You're really racking up that multiplier! You got x4 coins!!!"
constexpr unsigned kLevelUpBonus6 = 104;       // "Bonus is now 6%!!!"
constexpr unsigned kLevelUp100Coins = 105;     // "You get 100 Kesto Coins. Use Zoruvi to buy life and other in-game
                                               //  stuff."
constexpr unsigned kLevelUpDynamite = 106;     // "Danger! explosive!!. Catch the dinamyte and get extra points!!"
constexpr unsigned kLevelUpX6Coins = 107;      // "You're really racking up that multiplier! You got x6 coins!!!"
constexpr unsigned kLevelUpBonus7 = 108;       // "Bonus is now 7%!!!"
constexpr unsigned kLevelUpCannonballs = 109;  // "Bombs away!! With your new cannonballs you can blow up a large area
                                               //  with just one touch. Here are 3 cannonballs, so you can try it."
constexpr unsigned kLevelUpBonus8 = 110;       // "Bonus is now 8%!!!"
constexpr unsigned kLevelUpX8Coins = 111;      // "You're really racking up that multiplier! You got x8 coins!!!"
constexpr unsigned kLevelUpBonus9 = 112;       // "Bonus is now 9%!!!"
constexpr unsigned kLevelUpPearls = 113;       // "You find the Pearls!! Now you can use pearls as wildcards in any
                                               //  corner."
constexpr unsigned kLevelUpBonus10 = 114;      // "Bonus is now 10%!!!"
constexpr unsigned kLevelUp20Coins = 116;      // "Here are another 20 Zoruvi for you. They might come in handy!"
constexpr unsigned kLevelUpBonus11 = 118;      // "Bonus is now 11%!!!"
constexpr unsigned kLevelUpX10Coins = 120;     // "You're really racking up that multiplier! You got x10 coins!!!"
constexpr unsigned kLevelUpBonus12 = 123;      // "Bonus is now 12%!!!"
constexpr unsigned kLevelUpClocks = 126;       // "Have you run out of time?? Get clocks and receive an extra 10
                                               //  seconds with each one."
constexpr unsigned kLevelUpBonus13 = 134;      // "Bonus is now 13%!!!"
constexpr unsigned kLevelUpBag = 137;          // "A bag full of coins!!! Get it and receive 10.000 extra points!!!"
constexpr unsigned kLevelUpGift = 140;         // "Do you need some help? This gift should help you to rack up those
                                               //  high-scores!"
constexpr unsigned kLevelUpBonus14 = 143;      // "Bonus is now 14%!!!"
constexpr unsigned kLevelUpBonus15 = 146;      // "Bonus is now 15%!!!"
constexpr unsigned kLevelUpCursedTime = 150;   // "Cursed Time!!! Get as many combos as possible to increase your
                                               //  points. And be quick!!!"
constexpr unsigned kLevelUpBonus16 = 155;      // "Bonus is now 16%!!!"
constexpr unsigned kLevelUpBonus17 = 165;      // "Bonus is now 17%!!!"
constexpr unsigned kLevelUpBonus18 = 175;      // "Bonus is now 18%!!!"
constexpr unsigned kLevelUpBonus19 = 185;      // "Bonus is now 19%!!!"
constexpr unsigned kLevelUpBonus20 = 195;      // "Bonus is now 20%!!!"

// ---- level-up messages, for the levels that grant nothing
constexpr unsigned kRewardInNextLevel = 998;  // "Your next reward is waiting for you in the next level."
constexpr unsigned kRewardNotFar = 999;       // "You are doing well! Your next reward is not far away."

// ---- the intro comic: two narration captions, then four speech balloons
constexpr unsigned kComicCaption1 = 200;  // "Deep in the caves of Zelvarin,\na pirate is about to open a legendary
                                          //  treasure..."
constexpr unsigned kComicCaption2 = 201;  // "But suddenly..."
constexpr unsigned kComicBalloon1 = 202;  // "STOP!!!\nDon't open it!"
constexpr unsigned kComicBalloon2 = 203;  // "Wait! Before you open that chest,\nthere's something you need to
                                          //  know..."
constexpr unsigned kComicBalloon3 = 204;  // "That treasure is cursed!!"
constexpr unsigned kComicBalloon4 = 205;  // "But don't worry, matey: I'll help you win it.\nAre you ready?"

// ---- the tutorial's bubble
constexpr unsigned kTutorialFindCorners = 206;    // "Look for a rectangular area whose four corners hold jewels of
                                                  //  the same colour. Touch one of those jewels to begin."
constexpr unsigned kTutorialTouchOpposite = 207;  // "\n\nNow touch the jewel in the opposite corner to clear the
                                                  //  area."
constexpr unsigned kTutorialAnySize = 208;        // "The size of the area doesn't matter: all that counts is that its
                                                  //  four corners are the same."
constexpr unsigned kTutorialAnyShape = 209;       // "The shape doesn't matter either, as long as it's a rectangle.
                                                  //  Try again!"
constexpr unsigned kTutorialLastTry = 210;        // "One last try! Special treasures, like coins, are yours when you
                                                  //  clear an area that holds them."

// In kLivesAdded, what the caller replaces with the number of lives, in decimal digits.
constexpr const char* kLivesPlaceholder = "%vid%";

}  // namespace TextId

}  // namespace gq
