#pragma once
// Builds the account service's screens: the loading overlay, login, registration, forgotten
// password, activation and the not-activated notice, the leaderboard and its calendar, and the
// session holder with its synchronisation components.

namespace dl {

class Node;
class Scene;
struct AppConfig;

// Node paths a player taps, under the scene's "OnlineCanvas" (each panel's first child
// "Content" slides in and out):
//   LoginPanel/Content/NameField, PasswordField, Remember, LoginButton, ForgotButton,
//                      RegisterButton, RegisterBanner, CloseButton
//   RegisterPanel/Content/UserNameField, EmailField, PasswordField, ConfirmField,
//                         RegisterButton, BackButton
//   ForgotPanel/Content/GetCode/EmailField, SendButton;
//                       ResetPass/CodeField, NewPasswordField, ConfirmField, ResetButton
//   ActivePanel/Content/CodeField, ActiveButton, CloseButton
//   NoticeActivePanel/Content/ActiveButton, CloseButton
//   LeaderboardPanel/Content/CalendarButton, CloseButton, Viewport/Rows/Row
//   CalendarPanel/Content/PrevMonth, NextMonth, Weeks/Week0..5/Day0..6, CloseButton
// and under "LoadingCanvas": LoadingOverlay/Content/CloseButton.
void BuildOnlineScreens(Scene& scene, const AppConfig& config);

}  // namespace dl
