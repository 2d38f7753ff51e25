// The Ramberg-Osgood curve of a metal turned round (stress for a strain),
// Tanabe's fo and the exponents of the section's single metal.
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "analysis/model/CMetal.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/PlasticSolve.h"

namespace {

// Places of the exponent arrays: tension L and compression L.
constexpr int kTensionL = 0;
// Holds the index of the compression L entry in nYield and nUltimate, the arrays that kTensionL
// also indexes.
constexpr int kCompressionL = 2;

// Ramberg-Osgood strain of stress s: s / E + alpha (s / Fy)^n.
double rambergOsgoodStrain(double s, double E, double alpha, double Fy, double n) {
  return s / E + alpha * std::pow(s / Fy, n);
}

}  // namespace

// Builds a one-line summary of the stresses, E, alpha and ultimate exponent of the chosen branch.
// snprintf cuts anything past 511 characters, so a very long material name shortens the text
// rather than overrunning the buffer.
std::string plastic::curveValuesText(const CMetal& metal, bool tension, bool L) {
  const char* const u = tension ? "Ftu" : "Fcu";
  const char* const y = tension ? "Fty" : "Fcy";
  char text[512];
  std::snprintf(text, sizeof text, "Material \"%s\", %s: %s %g, %s %g, E %g, alpha %g, n %g",
                metal.name.ToUtf8().c_str(), tension ? "tension" : "compression", u, metal.ultimateStress(tension, L),
                y, metal.yieldStress(tension, L), metal.youngsModulus(tension, L), metal.plasticAlpha(tension, L),
                metal.plasticUltimateExponent(tension, L));
  return text;
}

// Inverts the Ramberg-Osgood curve by bisection on stress. The magnitude of the strain is solved
// for, and the strain's sign is put back on the stress. Bad material data, or a strain that no
// stress up to ultimate reaches, ends in a logic_error.
double CSubSection::solveRambergOsgoodForStress(const CMetal* const metal, double strain, bool tension, bool L) const {
  const double e = std::fabs(strain);
  const double ey = metal->plasticYieldStrain(tension, L);
  const double n = metal->plasticExponent(strain, tension, L);
  const double Fu = metal->ultimateStress(tension, L);
  const double Fy = metal->yieldStress(tension, L);
  const double E = metal->youngsModulus(tension, L);
  const double alpha = metal->plasticAlpha(tension, L);
  if (Fy > Fu)
    throw std::logic_error("Material isn't defined properly, the yield stress for material is greater than ultimate ");
  // A value not set holds -99999, which passes a test on the magnitude
  // alone: negative stresses count as undefined too.
  if (!(Fy >= 4.0) || !(Fu >= 4.0) || !(E >= 4.0))
    throw std::logic_error(
        "Plastic analysis requires that the Ftu,Fcu,Fty,Fcy,E all be defined in the material specification.");
  // The bracket is chosen by the yield strain. A strain below it is searched for in [0, Fy], and
  // any other strain in [Fy, Fu].
  double lo = ey > e ? 0.0 : Fy;
  double hi = ey > e ? Fy : Fu;
  // Each pass halves the bracket, so 1000 passes are far more than the 1e-8 strain tolerance
  // needs.
  for (int i = 0; i < 1000; ++i) {
    if (hi > Fu) throw std::logic_error("Ramberg Osgood method is not converging");
    const double s = (lo + hi) / 2.0;
    const double eps = rambergOsgoodStrain(s, E, alpha, Fy, n);
    // The search ends once the curve's strain is within 1e-8 of the target. A negative input
    // strain gives the negative stress.
    if (std::fabs(eps - e) < 1e-8) return strain < 0.0 ? -s : s;
    // For positive s, E and alpha, the strain rises with stress. A target above the curve's value
    // therefore moves the lower end up.
    if (e > eps)
      lo = s;
    else
      hi = s;
  }
  char strainText[64];
  std::snprintf(strainText, sizeof strainText, "%g", e);
  throw std::logic_error("Unable to solve for Ramberg Osgood stress value. No stress up to " +
                         std::string(tension ? "Ftu" : "Fcu") + " gives the strain " + strainText + " (" +
                         plastic::curveValuesText(*metal, tension, L) + "): check alpha, n and " +
                         (tension ? "Ftu." : "Fcu."));
}

// The branch follows the strain's sign, and a zero strain counts as tension. The L curve is always
// used, and the bool parameter is ignored.
double CSubSection::solveStressGivenStrain(double strain, bool) const {
  const std::shared_ptr<CMetal> metal = singleMaterial();
  if (!metal) throw std::logic_error("Applies to single material only");
  return solveRambergOsgoodForStress(metal.get(), strain, strain >= 0.0, true);
}

// Solves s / E + 0.002 (s / Fy)^m = |strain| by Newton's method, starting at s = Fy.
double CSubSection::solveStressGivenStrain(double Fy, double strain, double E, double n) const {
  if (!(E > 0.0) || !(Fy > 0.0) || !(n > 0.0))
    throw std::logic_error("Not all required values from the database are defined");
  const std::shared_ptr<CMetal> metal = singleMaterial();
  const double e = std::fabs(strain);
  double s = Fy;
  for (int step = 0; step < plastic::kStepCap; ++step) {
    // The single metal's exponent of the branch s lies on; without one
    // the caller's n (the metal's -99999 would make the curve meaningless).
    const double m = metal ? (metal->Fty_L > s ? metal->nYield[kTensionL] : metal->nUltimate[kTensionL]) : n;
    const double g = std::pow(s / Fy, m);
    const double r = s / E + 0.002 * g - e;
    // The residual tolerance is in strain units. A positive strain returns s, and any other strain
    // returns -s.
    if (std::fabs(r) <= 1e-12) return strain > 0.0 ? s : -s;
    // This is the Newton step. The derivative of the residual is 1/E + m · 0.002 · g / s.
    s -= r / (m * 0.002 * g / s + 1.0 / E);
    // A step that gives infinity or NaN stops the loop at once, and the failure is reported
    // through plastic::notConverged.
    if (!std::isfinite(s)) break;
  }
  plastic::notConverged("solveStressGivenStrain");
}

double CSubSection::calcN() const {
  const std::shared_ptr<CMetal> metal = singleMaterial();
  if (!metal) throw std::logic_error("Section not composed of single material, or material doesn't exist");
  const double Ftu = metal->Ftu_L;
  const double E = metal->E();
  // Gives the n for which the curve passes through (Ftu, maxTensileStrain) with a 0.002 offset.
  // For example, Ftu 70, Fty 60, E 10000 and strain 0.1 give ln(46.5) / ln(1.1667) ≈ 24.9.
  return std::log((metal->maxTensileStrain - Ftu / E) / 0.002) / std::log(Ftu / metal->Fty_L);
}

// A which of 0 selects tension and 1 selects compression, and any other value returns
// kNoMaterialValue. A stress below the yield stress takes the yield exponent, and any other stress
// takes the ultimate exponent.
double CSubSection::databaseN(int which, double s) const {
  const std::shared_ptr<CMetal> metal = singleMaterial();
  if (!metal || (which != 0 && which != 1)) return kNoMaterialValue;
  const double Fy = which == 0 ? metal->Fty_L : metal->Fcy_L;
  const int c = which == 0 ? kTensionL : kCompressionL;
  return s < Fy ? metal->nYield[c] : metal->nUltimate[c];
}

double CSubSection::foTanabe(double F, bool tension) const {
  const std::shared_ptr<CMetal> metal = singleMaterial();
  if (!metal) throw std::logic_error("Section not composed of single material, or material doesn't exist");
  const double E = metal->youngsModulus(tension, true);
  const double Fy = metal->yieldStress(tension, true);
  const double Fu = metal->ultimateStress(tension, true);
  double n =
      tension ? databaseN(0, F) : (F < metal->Fcy_L ? metal->nYield[kCompressionL] : metal->nUltimate[kCompressionL]);
  // A stored exponent of zero falls back to the value fitted from the tensile ultimate point,
  // whichever side is asked for.
  if (n == 0.0) n = calcN();
  if (!(E > 0.0) || !(Fy > 0.0) || !(Fu > 0.0) || !(n > 0.0))
    throw std::logic_error("Not all required values from the database are defined");
  // Here p is the plastic strain at F, eF is the elastic strain and em is their sum. The total
  // strain em, squared, scales the bracketed combination of these strains into fo.
  const double p = 0.002 * std::pow(F / Fy, n);
  const double eF = F / E;
  const double em = eF + p;
  const double em2 = em * em;
  const double fo =
      6.0 * F / em2 * ((n + 1.0) / (n + 2.0) * p * eF + eF * eF / 3.0 + n / (2.0 * n + 1.0) * p * p - em2 / 3.0);
  // F = 0 leaves no strain to divide by.
  if (!std::isfinite(fo)) throw std::logic_error("Computation of fo failed.");
  return fo;
}
