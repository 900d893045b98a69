// The NNLS solve of the DFT pore-size calculation on a realistic synthetic kernel (300 pore
// widths from 3.5 to 1000 Å, log-spaced, against 100 relative pressures), once without smoothing
// and once with second-difference smoothing rows, beside scipy.optimize.nnls on the same A and
// b. The system is built from a model file prepared against a measured isotherm, exactly as the
// calculation builds it, and solved with the calculation's settings. A general 300 x 300 problem
// whose solution has about 230 non-zero values, solved with the solver's defaults, shows the
// solver where its active set has to be built one variable at a time. Prints both times, the
// ratio, both residual norms and the largest difference of the two solutions.
#include "base/timetimer.h"
#include "num/numnnls.h"
#include "sorption/dftmodel.h"
#include "sorption/dftsystem.h"
#include "synthetickernel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Two pore populations, around 12 Å and 150 Å, as surface areas (m²/g) per width.
std::vector<double> Areas(const std::vector<double> &vdWidths) {
    std::vector<double> vd;
    for (double w : vdWidths) {
        const double x1 = std::log(w / 12) / 0.25, x2 = std::log(w / 150) / 0.4;
        vd.push_back(8 * std::exp(-x1 * x1 / 2) + 2 * std::exp(-x2 * x2 / 2));
    }
    return vd;
}

double ResidualNorm(const CNumMatrix<double> &A, const CNumVector<double> &b, const std::vector<double> &x) {
    double dSum = 0;
    for (size_t i = 0; i < A.Rows(); ++i) {
        double d = -b[i];
        for (size_t j = 0; j < A.Columns(); ++j)
            d += A(i, j) * x[j];
        dSum += d * d;
    }
    return std::sqrt(dSum);
}

struct SProblem {
    CNumMatrix<double> A;
    CNumVector<double> b;
};
using TSolver = std::function<CNumVector<double>(const CNumMatrix<double> &, const CNumVector<double> &)>;

// Best of iRepeats rounds, in seconds per solve; a round repeats the solve for at least 0.2 s
// (the timer counts milliseconds).
double TimeSolve(const SProblem &s, const TSolver &fnSolve, int iRepeats, std::vector<double> &rvdX) {
    double dBest = 1e30;
    for (int k = 0; k < iRepeats; ++k) {
        CTimeTimer timer;
        int iSolves = 0;
        double dSeconds = 0;
        do {
            const CNumVector<double> x = fnSolve(s.A, s.b);
            rvdX.assign(x.begin(), x.end());
            ++iSolves;
            dSeconds = timer.Elapsed().MilliSeconds() / 1000.0;
        } while (dSeconds < 0.2);
        dBest = std::min(dBest, dSeconds / iSolves);
    }
    return dBest;
}

// The anchor's best time and solution, through Debian's python3: A row by row, then b, raw
// little-endian doubles.
bool TimeAnchor(const SProblem &s, const std::string &szDir, int iRepeats, double &rdSeconds,
                std::vector<double> &rvdX) {
    const std::string szPath = szDir + "/system.bin";
    FILE *pFile = std::fopen(szPath.c_str(), "wb");
    if (!pFile)
        return false;
    bool fOk = true;
    for (size_t i = 0; i < s.A.Rows(); ++i)
        fOk = fOk && std::fwrite(s.A[i].Data(), sizeof(double), s.A.Columns(), pFile) == s.A.Columns();
    fOk = fOk && std::fwrite(s.b.Data(), sizeof(double), s.b.size(), pFile) == s.b.size();
    fOk = std::fclose(pFile) == 0 && fOk;
    if (!fOk)
        return false;
    const std::string szCommand = std::string("/usr/bin/python3 ") + ORV_BENCH_DIR + "/dftnnls_anchor.py " +
                                  szPath + " " + std::to_string(s.A.Rows()) + " " +
                                  std::to_string(s.A.Columns()) + " " + std::to_string(iRepeats);
    FILE *pipe = popen(szCommand.c_str(), "r");
    if (!pipe)
        return false;
    fOk = std::fscanf(pipe, "%lf", &rdSeconds) == 1;
    rvdX.assign(s.A.Columns(), 0.0);
    for (double &d : rvdX)
        fOk = fOk && std::fscanf(pipe, "%lf", &d) == 1;
    fOk = pclose(pipe) == 0 && fOk;
    std::remove(szPath.c_str());
    return fOk;
}

void Report(const char *szName, const SProblem &s, const TSolver &fnSolve, const std::string &szDir,
            int iRepeats) {
    std::vector<double> vdOurs, vdAnchor;
    const double dOurs = TimeSolve(s, fnSolve, iRepeats, vdOurs);
    const long iNonZero = std::count_if(vdOurs.begin(), vdOurs.end(), [](double d) { return d > 0; });
    double dAnchor = 0;
    if (!TimeAnchor(s, szDir, iRepeats, dAnchor, vdAnchor)) {
        std::printf("%-28s %3zu x %3zu  Solve %8.4f s (%ld non-zero); anchor failed\n", szName, s.A.Rows(),
                    s.A.Columns(), dOurs, iNonZero);
        return;
    }
    double dMaxDiff = 0;
    for (size_t j = 0; j < vdOurs.size(); ++j)
        dMaxDiff = std::max(dMaxDiff, std::fabs(vdOurs[j] - vdAnchor[j]));
    std::printf("%-28s %3zu x %3zu  Solve %8.4f s  scipy %8.4f s  ratio %5.2f  residual %.6g / %.6g  "
                "max |x - x_scipy| %.3g  (%ld non-zero)\n",
                szName, s.A.Rows(), s.A.Columns(), dOurs, dAnchor, dOurs / dAnchor,
                ResidualNorm(s.A, s.b, vdOurs), ResidualNorm(s.A, s.b, vdAnchor), dMaxDiff, iNonZero);
}

SProblem FromSystem(NDFTSystem::SSystem &&rSystem) { return {std::move(rSystem.A), std::move(rSystem.b)}; }

// Uniform random A and a solution with two of every three values positive; b = A x0 less a random
// part, so that some of them end at 0.
SProblem General() {
    const size_t cuiSize = 300;
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> vdX0(cuiSize);
    for (size_t k = 0; k < cuiSize; ++k)
        vdX0[k] = k % 3 != 0 ? u(rng) : 0.0;
    SProblem s{CNumMatrix<double>(cuiSize, cuiSize), CNumVector<double>(cuiSize)};
    for (size_t i = 0; i < cuiSize; ++i) {
        double dSum = 0;
        for (size_t j = 0; j < cuiSize; ++j) {
            s.A(i, j) = u(rng);
            dSum += s.A(i, j) * vdX0[j];
        }
        s.b[i] = dSum - 0.5 * u(rng);
    }
    return s;
}

CNumVector<double> SolveWithDefaults(const CNumMatrix<double> &A, const CNumVector<double> &b) {
    CNumNNLS nnls(A, b);
    nnls.Run();
    return nnls.X();
}

} // namespace

int main(int argc, char **argv) {
    // "quick": a single run of each, as a smoke run.
    const int iRepeats = argc > 1 && std::string(argv[1]) == "quick" ? 1 : 5;
    char szDir[] = "/tmp/bench-dft-XXXXXX";
    if (!mkdtemp(szDir)) {
        std::perror("mkdtemp");
        return 1;
    }
    NDFTTest::SSyntheticKernel k;
    k.vdWidths = NDFTTest::LogSpaced(3.5, 1000, 300);
    k.vdPressures = NDFTTest::LogSpaced(1e-6, 0.98, 100);
    k.dC = 40;
    k.dStep = 0.3;
    const std::string szModel = NDFTTest::WriteModelFile(szDir, "kernel.dft", NDFTTest::ModelFile(k));
    const std::vector<double> vdQuant = NDFTTest::Isotherm(k, Areas(k.vdWidths), k.vdPressures);
    CDFTModel model{CStr(szModel)};
    std::remove(szModel.c_str());
    const bool fPrepared = model.Configure(CNumVector<double>(k.vdPressures), CNumVector<double>(vdQuant),
                                           false) == CDFTModel::ceSuccess;
    if (!fPrepared) {
        std::printf("the synthetic model could not be prepared\n");
        rmdir(szDir);
        return 1;
    }
    std::printf(
        "NNLS solve of the DFT calculation, best of %d rounds; anchor: scipy.optimize.nnls on the same A "
        "and b; ratio = Solve / anchor\n",
        iRepeats);
    Report("DFT, no smoothing (dReg 0)", FromSystem(NDFTSystem::BuildSystem(model, 0, false)),
           NDFTSystem::Solve, szDir, iRepeats);
    Report("DFT, smoothing (dReg 0.1)", FromSystem(NDFTSystem::BuildSystem(model, 0.1, false)),
           NDFTSystem::Solve, szDir, iRepeats);
    Report("general, defaults", General(), SolveWithDefaults, szDir, iRepeats);
    rmdir(szDir);
    return 0;
}
