// The factory of the section view's dialogs.
#include "lorimant/view/SectionDialogs.h"

// One factory for the whole program, built on the first call and kept afterwards.
SectionDialogFactory& SectionDialogFactory::standard() {
  static SectionDialogFactory factory;
  return factory;
}

// Makers are keyed by kind and profile kind together, so registering the same pair again replaces
// its maker.
void SectionDialogFactory::registerMaker(SectionDialogKind kind, Maker maker, int profileKind) {
  m_makers[{kind, profileKind}] = std::move(maker);
}

// A maker that is registered but empty counts as none.
bool SectionDialogFactory::canMake(SectionDialogKind kind, int profileKind) const {
  const auto it = m_makers.find({kind, profileKind});
  return it != m_makers.end() && it->second;
}

std::unique_ptr<SectionDialog> SectionDialogFactory::make(SectionDialogKind kind, SectionViewServices& view,
                                                          int profileKind) const {
  const auto it = m_makers.find({kind, profileKind});
  // The same test as canMake, so make returns null exactly when canMake is false.
  if (it == m_makers.end() || !it->second) return nullptr;
  return it->second(view);
}
