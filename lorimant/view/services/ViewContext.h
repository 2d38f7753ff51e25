// What a dialog of the section view needs of the view's setting: the
// document and model the view shows, the document's journal, the window's
// questions and the window a dialog opens over.
#pragma once

class CXSectionAnalysis;
class CXSectionAnalysisDoc;
class ModelessDialog;
class SectionViewHost;
class ViewPrompts;

class ViewContext {
 public:
  virtual ~ViewContext() = default;
  // The view's document (null until set).
  virtual CXSectionAnalysisDoc* GetDocument() const = 0;
  // The document's model, or null.
  virtual CXSectionAnalysis* model() const = 0;
  // Makes the model ready for a shape: unit system asked, "root" created
  // when the model has no sub-section.
  virtual void EnsureRootSubSection() = 0;
  // Writes line (gLogMsg when null) to the document's journal.
  virtual void journal(const wchar_t* line = nullptr) = 0;
  // The questions the window asks; null without a window, and then every
  // question counts as cancelled.
  virtual ViewPrompts* prompts() const = 0;
  // The view's window as a section view's window, or null (no window, or
  // a plain host): the window the dialogs open over.
  virtual SectionViewHost* sectionHost() const = 0;
  // Called by the pending profile dialog once it is finished: the view no
  // longer counts it as pending (the object lives until the next profile).
  virtual void profileDialogFinished(ModelessDialog* dialog) = 0;
};
