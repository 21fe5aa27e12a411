#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/template.h"

namespace df {

class Drawer;
class Label;
class Progress;

/// Keeps the menu's side drawer from being swiped open behind a popup.
class UIDrawlerBlock final : public Component {
 public:
  static void Describe(Type<UIDrawlerBlock>& type);

  static void BlockDrawler();
  static void UnBlockDrawler();

 private:
  static inline PeerLocal<Ref<UIDrawlerBlock>> instance;

  void OnWake() override;

  Ref<Drawer> socialDrawler;
};

/// What the launch or a download is doing, and how far it has got.
class AdditionalDownloadsPopup final : public Component {
 public:
  static void Describe(Type<AdditionalDownloadsPopup>& type);

  void SetText(const std::string& text);
  void SetProgress(float share);

 private:
  Ref<Label> downloadingFileName;
  Ref<Progress> progress;
};

class NewsPopup final : public Component {
 public:
  static void Describe(Type<NewsPopup>& type);

  void SetupData(const std::string& text);
  void EnableDrawler() { UIDrawlerBlock::UnBlockDrawler(); }

 private:
  Ref<Object> mainLoader;
  Ref<Label> mainText;
};

/// Lists the versions, the newest first and opened.
class ChangelogPopup final : public Component {
 public:
  static void Describe(Type<ChangelogPopup>& type);

  void SetupData(const std::vector<std::string>& versions, const std::vector<std::string>& changes);
  void EnableDrawler() { UIDrawlerBlock::UnBlockDrawler(); }

 private:
  Template contentItemPrefab;
  Ref<Object> mainLoader;
  Ref<Object> content;
};

/// One version, whose changes fold away under its heading.
class ChangelogItem final : public Component {
 public:
  static void Describe(Type<ChangelogItem>& type);

  void SetupData(const std::string& version, const std::string& changes, bool startOpened);

 private:
  void SetOpened(bool opened);

  Ref<Label> hideButVersText;
  Ref<Object> hideBut;
  Ref<Label> showButVersText;
  Ref<Object> showBut;
  Template contentItemTMPPrefab;
  Ref<Object> content;
};

}  // namespace df
