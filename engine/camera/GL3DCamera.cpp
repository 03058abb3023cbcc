// GL3DCamera: eye and angles to the view matrix, the frustum loaded into OpenGL ES, projection
// of points to the screen and back, and the arcsine table the aiming helpers use.
#include "engine/camera/GL3DCamera.h"

#include "engine/display/DisplayGlobals.h"
#include "engine/gl/OpenGLESContext.h"

#include <cmath>

namespace {

// Turns an eye position and three angles in 16.16 degrees into a view matrix, loads the same view
// and a frustum into OpenGL ES, and maps points between world and screen. The setters store values
// and raise a dirty flag; ComputeMatrix rebuilds the view and the inverse rotation when a reader
// asks, so code that reads them must call it first. SetLookAt derives the angles from an eye and a
// target, while the alignment helpers get the same kind of yaw from a table. At zero angles the
// camera looks along -z, which explains the signs throughout.
constexpr int kDegrees90 = 90 << 16;
constexpr int kDegrees180 = 180 << 16;

// Takes 64 bits because a quotient can exceed an int; limiting it first lets the cast keep the
// value.
int Clamp(int64_t v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : static_cast<int>(v); }

// a * 2^32 / b >> 16: the 16.16 quotient a / b. b must not be 0.
int64_t Quotient(int a, int b) { return (static_cast<int64_t>(a) * (int64_t{1} << 32) / b) >> 16; }

// asin of a 16.16 value in 16.16 degrees: the float arcsine in degrees, then to 16.16 in double.
int AsinDegrees(int s) {
    // s must lie within -65536 to 65536, since asinf gives NaN beyond that; SetLookAt clamps for
    // this reason. An s of 32768 is 0.5 and gives about 30 degrees, 1966080 in 16.16.
    float degrees = asinf(static_cast<float>(s) / 65536.0f) * 180.0f;
    return fx::Trunc(static_cast<double>(degrees) / 3.1415926535798 * 65536.0);
}

// The fixed-point squares of a vector's components, summed in 32 bits (wrapping).
int SumOfSquares(int a, int b) { return fx::Add(GLTMul(a, a), GLTMul(b, b)); }

// Column-major product with the point's fourth coordinate taken as 1: elements 12-14 are the
// translation. The bottom row is not read, so a projection matrix would give wrong results here.
GLTvec3D Transform(const GLTmatrix& m, const GLTvec3D& p) {
    GLTvec3D r;
    r.x = fx::Add(fx::Add(GLTMul(m.m[0], p.x), GLTMul(m.m[4], p.y)), fx::Add(GLTMul(m.m[8], p.z), m.m[12]));
    r.y = fx::Add(fx::Add(GLTMul(m.m[1], p.x), GLTMul(m.m[5], p.y)), fx::Add(GLTMul(m.m[9], p.z), m.m[13]));
    r.z = fx::Add(fx::Add(GLTMul(m.m[2], p.x), GLTMul(m.m[6], p.y)), fx::Add(GLTMul(m.m[10], p.z), m.m[14]));
    return r;
}

// The angle is in 16.16 degrees and the axis in 16.16 components. Returning the matrix by value
// lets ComputeMatrix chain several rotations in one product.
GLTmatrix AxisRotation(int degrees, int x, int y, int z) {
    GLTmatrix r;
    r.SetRotate(degrees, x, y, z);
    return r;
}

GLTmatrix Identity() {
    GLTmatrix r;
    r.SetIdentity();
    return r;
}

} // namespace

const int* GL3DCamera::s_pCamFovTuning = nullptr;

// Rounded to the nearest unit, except 68 entries that hold one unit less (512 holds 1968199).
const int GL3DCamera::kASinTable[1024] = {
    0, 3671, 7341, 11012, 14682, 18353, 22023, 25694, 29364, 33035,
    36706, 40376, 44047, 47718, 51389, 55060, 58731, 62402, 66073, 69744,
    73415, 77086, 80758, 84429, 88100, 91772, 95444, 99115, 102787, 106459,
    110131, 113803, 117476, 121148, 124820, 128493, 132166, 135839, 139512, 143185,
    146858, 150531, 154205, 157879, 161552, 165226, 168901, 172575, 176249, 179924,
    183599, 187274, 190949, 194624, 198300, 201976, 205652, 209328, 213004, 216681,
    220357, 224034, 227711, 231389, 235066, 238744, 242422, 246101, 249779, 253458,
    257137, 260816, 264496, 268175, 271855, 275536, 279216, 282897, 286578, 290260,
    293941, 297623, 301305, 304988, 308671, 312354, 316037, 319721, 323405, 327089,
    330774, 334459, 338144, 341830, 345516, 349202, 352889, 356576, 360263, 363951,
    367639, 371327, 375016, 378705, 382394, 386084, 389774, 393465, 397156, 400847,
    404539, 408231, 411923, 415616, 419310, 423003, 426697, 430392, 434087, 437782,
    441478, 445174, 448871, 452568, 456266, 459964, 463662, 467361, 471060, 474760,
    478461, 482161, 485863, 489564, 493266, 496969, 500672, 504376, 508080, 511785,
    515490, 519195, 522901, 526608, 530315, 534023, 537731, 541440, 545149, 548859,
    552569, 556280, 559992, 563704, 567416, 571129, 574843, 578557, 582272, 585987,
    589703, 593420, 597137, 600855, 604573, 608292, 612011, 615732, 619452, 623174,
    626896, 630618, 634341, 638065, 641790, 645515, 649241, 652967, 656694, 660422,
    664150, 667879, 671609, 675339, 679070, 682802, 686534, 690267, 694001, 697736,
    701471, 705207, 708943, 712680, 716418, 720157, 723897, 727637, 731378, 735119,
    738862, 742605, 746349, 750093, 753839, 757585, 761332, 765079, 768828, 772577,
    776327, 780078, 783829, 787582, 791335, 795089, 798843, 802599, 806355, 810113,
    813871, 817630, 821389, 825150, 828911, 832673, 836436, 840200, 843965, 847731,
    851497, 855265, 859033, 862802, 866572, 870343, 874115, 877888, 881661, 885436,
    889211, 892988, 896765, 900543, 904322, 908102, 911883, 915665, 919448, 923232,
    927017, 930803, 934589, 938377, 942166, 945955, 949746, 953538, 957330, 961124,
    964918, 968714, 972511, 976308, 980107, 983907, 987708, 991509, 995312, 999116,
    1002921, 1006727, 1010534, 1014342, 1018151, 1021962, 1025773, 1029585, 1033399, 1037213,
    1041029, 1044846, 1048664, 1052483, 1056303, 1060124, 1063947, 1067770, 1071595, 1075421,
    1079247, 1083076, 1086905, 1090735, 1094567, 1098400, 1102234, 1106069, 1109905, 1113743,
    1117581, 1121421, 1125262, 1129105, 1132948, 1136793, 1140639, 1144486, 1148335, 1152184,
    1156035, 1159888, 1163741, 1167596, 1171452, 1175309, 1179168, 1183028, 1186889, 1190751,
    1194615, 1198480, 1202347, 1206215, 1210084, 1213954, 1217826, 1221699, 1225573, 1229449,
    1233326, 1237205, 1241084, 1244966, 1248848, 1252732, 1256618, 1260505, 1264393, 1268282,
    1272173, 1276066, 1279960, 1283855, 1287752, 1291650, 1295550, 1299451, 1303353, 1307257,
    1311163, 1315070, 1318978, 1322888, 1326800, 1330713, 1334627, 1338543, 1342461, 1346380,
    1350300, 1354222, 1358146, 1362071, 1365998, 1369926, 1373856, 1377788, 1381721, 1385656,
    1389592, 1393530, 1397469, 1401410, 1405353, 1409297, 1413243, 1417191, 1421140, 1425091,
    1429043, 1432998, 1436953, 1440911, 1444870, 1448831, 1452794, 1456758, 1460724, 1464692,
    1468661, 1472633, 1476606, 1480580, 1484557, 1488535, 1492515, 1496497, 1500480, 1504466,
    1508453, 1512442, 1516432, 1520425, 1524419, 1528415, 1532413, 1536413, 1540415, 1544419,
    1548424, 1552431, 1556440, 1560451, 1564464, 1568479, 1572496, 1576515, 1580535, 1584558,
    1588582, 1592609, 1596637, 1600667, 1604699, 1608734, 1612770, 1616808, 1620848, 1624891,
    1628935, 1632981, 1637029, 1641080, 1645132, 1649186, 1653243, 1657301, 1661362, 1665424,
    1669489, 1673556, 1677625, 1681696, 1685769, 1689845, 1693922, 1698002, 1702083, 1706167,
    1710253, 1714342, 1718432, 1722525, 1726620, 1730717, 1734816, 1738918, 1743021, 1747127,
    1751236, 1755346, 1759459, 1763574, 1767691, 1771811, 1775933, 1780057, 1784184, 1788313,
    1792444, 1796578, 1800714, 1804852, 1808993, 1813136, 1817282, 1821430, 1825580, 1829733,
    1833888, 1838046, 1842206, 1846368, 1850534, 1854701, 1858871, 1863044, 1867219, 1871396,
    1875576, 1879759, 1883944, 1888132, 1892322, 1896515, 1900711, 1904909, 1909110, 1913313,
    1917519, 1921728, 1925939, 1930153, 1934369, 1938589, 1942811, 1947035, 1951263, 1955493,
    1959726, 1963961, 1968199, 1972441, 1976684, 1980931, 1985181, 1989433, 1993688, 1997946,
    2002207, 2006470, 2010737, 2015006, 2019279, 2023554, 2027832, 2032113, 2036397, 2040684,
    2044974, 2049266, 2053562, 2057861, 2062163, 2066468, 2070776, 2075086, 2079400, 2083717,
    2088038, 2092361, 2096687, 2101016, 2105349, 2109685, 2114024, 2118366, 2122711, 2127059,
    2131411, 2135766, 2140124, 2144485, 2148849, 2153217, 2157588, 2161963, 2166340, 2170721,
    2175106, 2179493, 2183884, 2188279, 2192677, 2197078, 2201483, 2205891, 2210302, 2214717,
    2219136, 2223558, 2227983, 2232412, 2236845, 2241281, 2245721, 2250164, 2254611, 2259061,
    2263515, 2267973, 2272434, 2276899, 2281368, 2285840, 2290317, 2294796, 2299280, 2303767,
    2308259, 2312754, 2317252, 2321755, 2326261, 2330772, 2335286, 2339804, 2344326, 2348852,
    2353382, 2357915, 2362453, 2366995, 2371541, 2376091, 2380644, 2385202, 2389764, 2394331,
    2398901, 2403475, 2408054, 2412636, 2417223, 2421814, 2426410, 2431009, 2435613, 2440221,
    2444834, 2449450, 2454071, 2458697, 2463327, 2467961, 2472599, 2477243, 2481890, 2486542,
    2491199, 2495860, 2500525, 2505195, 2509870, 2514549, 2519233, 2523922, 2528615, 2533313,
    2538015, 2542723, 2547435, 2552152, 2556873, 2561600, 2566331, 2571067, 2575808, 2580554,
    2585305, 2590061, 2594822, 2599588, 2604358, 2609134, 2613915, 2618701, 2623492, 2628289,
    2633090, 2637897, 2642709, 2647526, 2652348, 2657176, 2662009, 2666847, 2671691, 2676540,
    2681394, 2686254, 2691120, 2695991, 2700867, 2705749, 2710637, 2715530, 2720429, 2725333,
    2730243, 2735159, 2740081, 2745008, 2749941, 2754880, 2759825, 2764776, 2769733, 2774695,
    2779664, 2784639, 2789620, 2794606, 2799599, 2804598, 2809604, 2814615, 2819633, 2824656,
    2829687, 2834723, 2839766, 2844815, 2849871, 2854933, 2860002, 2865077, 2870159, 2875247,
    2880342, 2885444, 2890553, 2895668, 2900790, 2905918, 2911054, 2916197, 2921346, 2926502,
    2931666, 2936836, 2942014, 2947199, 2952390, 2957589, 2962796, 2968009, 2973230, 2978458,
    2983694, 2988937, 2994188, 2999446, 3004711, 3009985, 3015266, 3020554, 3025851, 3031155,
    3036467, 3041787, 3047115, 3052451, 3057794, 3063146, 3068506, 3073875, 3079251, 3084636,
    3090029, 3095430, 3100840, 3106258, 3111685, 3117120, 3122564, 3128017, 3133478, 3138948,
    3144427, 3149915, 3155412, 3160918, 3166432, 3171956, 3177490, 3183032, 3188584, 3194144,
    3199715, 3205295, 3210884, 3216483, 3222092, 3227710, 3233338, 3238976, 3244624, 3250281,
    3255949, 3261627, 3267315, 3273014, 3278722, 3284441, 3290171, 3295911, 3301661, 3307422,
    3313194, 3318977, 3324771, 3330575, 3336391, 3342217, 3348055, 3353904, 3359765, 3365637,
    3371520, 3377415, 3383322, 3389240, 3395171, 3401113, 3407067, 3413033, 3419012, 3425003,
    3431006, 3437022, 3443050, 3449091, 3455144, 3461211, 3467290, 3473383, 3479488, 3485607,
    3491739, 3497885, 3504044, 3510217, 3516404, 3522604, 3528819, 3535048, 3541290, 3547548,
    3553819, 3560106, 3566407, 3572722, 3579053, 3585399, 3591760, 3598136, 3604528, 3610935,
    3617358, 3623797, 3630252, 3636722, 3643210, 3649713, 3656233, 3662770, 3669324, 3675895,
    3682482, 3689088, 3695710, 3702350, 3709008, 3715684, 3722378, 3729091, 3735822, 3742571,
    3749339, 3756126, 3762933, 3769759, 3776604, 3783469, 3790354, 3797259, 3804185, 3811131,
    3818097, 3825085, 3832094, 3839124, 3846176, 3853250, 3860346, 3867464, 3874605, 3881768,
    3888954, 3896164, 3903397, 3910655, 3917936, 3925241, 3932571, 3939926, 3947306, 3954712,
    3962143, 3969600, 3977084, 3984594, 3992131, 3999696, 4007288, 4014908, 4022557, 4030234,
    4037940, 4045676, 4053441, 4061236, 4069062, 4076919, 4084807, 4092727, 4100679, 4108664,
    4116681, 4124732, 4132817, 4140937, 4149091, 4157281, 4165506, 4173768, 4182067, 4190404,
    4198778, 4207191, 4215643, 4224135, 4232667, 4241241, 4249855, 4258513, 4267213, 4275957,
    4284745, 4293578, 4302458, 4311384, 4320357, 4329378, 4338449, 4347570, 4356741, 4365964,
    4375240, 4384570, 4393954, 4403394, 4412891, 4422445, 4432059, 4441733, 4451468, 4461266,
    4471127, 4481054, 4491048, 4501110, 4511241, 4521443, 4531719, 4542068, 4552493, 4562997,
    4573580, 4584245, 4594993, 4605827, 4616749, 4627761, 4638866, 4650066, 4661363, 4672761,
    4684262, 4695869, 4707585, 4719414, 4731358, 4743423, 4755610, 4767925, 4780371, 4792953,
    4805675, 4818544, 4831563, 4844739, 4858077, 4871583, 4885266, 4899131, 4913186, 4927441,
    4941902, 4956582, 4971488, 4986633, 5002029, 5017689, 5033627, 5049860, 5066403, 5083276,
    5100501, 5118100, 5136099, 5154528, 5173418, 5192808, 5212740, 5233262, 5254430, 5276312,
    5298984, 5322540, 5347095, 5372787, 5399792, 5428337, 5458722, 5491358, 5526840, 5566077,
    5610602, 5663403, 5732199, 5898240,};

GL3DCamera::GL3DCamera(bool) : m_position{0, 0, 0}, m_rotation{0, 0, 0}, m_fov(5 << 16) {
    m_view.SetIdentity();
    m_invRotation.SetIdentity();
}

GL3DCamera::~GL3DCamera() = default;

void GL3DCamera::Init(CGame*, bool) {
    m_fov = 15 << 16;
    m_aspect = kGLTOne;
    // The planes are 16.16 distances, as glFrustumx takes them: 1024 is 0.015625 and 2560000 is
    // 39.0625.
    m_near = 1024;
    m_far = 2560000;
    m_centerX = 0;
    m_centerY = 0;
    m_viewportWidth = GL_VIEWPORT_WIDTH;
    m_viewportHeight = GL_VIEWPORT_HEIGHT;
    m_view.SetIdentity();
    m_invRotation.SetIdentity();
    m_dirty = true;
}

// Neither overload reads its pointer, so null will do. The cast picks the CGame version; a bare
// nullptr would fit both overloads.
void GL3DCamera::Init(CTQLive*, bool flag) { Init(static_cast<CGame*>(nullptr), flag); }

// The angle is in 16.16 degrees and runs from the view axis to the top edge, so the picture spans
// twice as much. The view matrix does not depend on it; ApplyTransform and GetFocalLength read it
// afresh on each call.
void GL3DCamera::SetFov(int fov) {
    m_fov = fov;
    m_dirty = true;
}

void GL3DCamera::SetNearFarPlane(int nearPlane, int farPlane) {
    m_near = nearPlane;
    m_far = farPlane;
    m_dirty = true;
}

// Leaves m_eye, m_target and m_direction alone, so after a direct call they still describe the
// last SetLookAt.
void GL3DCamera::Set(const GLTvec3D& position, const GLTvec3D& rotation) {
    m_position = position;
    m_rotation = rotation;
    m_dirty = true;
}

void GL3DCamera::SetLookAt(const GLTvec3D& eye, const GLTvec3D& target) {
    m_target = target;
    m_eye = eye;
    GLTvec3D d{fx::Sub(target.x, eye.x), fx::Sub(target.y, eye.y), fx::Sub(target.z, eye.z)};
    m_direction = d;

    // The horizontal distance to the target. It is 0 when the target is straight above or below
    // the eye, where no yaw can be derived; the camera then keeps its old position and angles,
    // although m_target, m_eye and m_direction have already changed.
    int h = GLTSqrt(SumOfSquares(d.x, d.z));
    if (h == 0)
        return;
    // Rounding in the square root can push the ratio slightly past 1.0, which the arcsine cannot
    // take, hence the clamp.
    int yaw = AsinDegrees(Clamp(Quotient(d.x, h), -kGLTOne, kGLTOne));
    int length = GLTSqrt(fx::Add(SumOfSquares(d.x, d.z), GLTMul(d.y, d.y)));
    // Positive when the target is higher than the eye, so a positive pitch looks up.
    int pitch = length ? AsinDegrees(Clamp(Quotient(d.y, length), -kGLTOne, kGLTOne)) : 0;
    // The arcsine covers only half a turn, so the sign of d.z picks the half. For d = (3, 0, -4)
    // the ratio is 0.6 and the arcsine about 36.87 degrees, giving a yaw of -36.87; for d = (3, 0,
    // 4) it is 216.87.
    yaw = d.z > 0 ? yaw + kDegrees180 : -yaw;
    // g_screenAngle is in whole degrees and becomes 16.16. The roll turns the picture with the
    // screen and does not move the point aimed at.
    int roll = g_screenAngle * 65536;
    Set(eye, GLTvec3D{pitch, yaw, roll});
}

// Const because it only refreshes cached values; while the flag is down it costs one test.
void GL3DCamera::ComputeMatrix() const {
    if (!m_dirty)
        return;
    const int pitch = m_rotation.x, yaw = m_rotation.y, roll = m_rotation.z;
    GLTmatrix translation = Identity();
    translation.m[12] = -m_position.x;
    translation.m[13] = -m_position.y;
    translation.m[14] = -m_position.z;
    // Read from the right: the world is moved so that the eye is at the origin, then turned back
    // by yaw, pitch and roll. ApplyTransform issues the same steps to OpenGL, so a change of order
    // or sign has to be made in both places, or screen positions will no longer match the drawn
    // picture.
    m_view = Identity() * AxisRotation(-roll, 0, 0, kGLTOne) * AxisRotation(-pitch, kGLTOne, 0, 0) *
             AxisRotation(-yaw, 0, kGLTOne, 0) * translation;
    // The inverse of the rotation part above: the same turns in reverse order with opposite signs.
    // It takes eye directions to world directions.
    m_invRotation = Identity() * AxisRotation(yaw, 0, kGLTOne, 0) * AxisRotation(pitch, kGLTOne, 0, 0) *
                    AxisRotation(roll, 0, 0, kGLTOne);
    m_dirty = false;
}

GLTmatrix GL3DCamera::GetMatrix() const {
    ComputeMatrix();
    return m_view;
}

// The reference is to the cached matrix, whose contents change at the next rebuild; copy it to
// keep a value. GetMatrix hands out a copy.
const GLTmatrix& GL3DCamera::GetInvMatrixNoTrans() const {
    ComputeMatrix();
    return m_invRotation;
}

void GL3DCamera::ApplyTransform() const {
    int fov = m_fov + FovTuningOffset();
    // A full turn has 4096 steps, and 360 * 65536 / 4096 is 5760. At 15 degrees, 983040 / 5760
    // gives index 170, about 14.94 degrees; the mask wraps angles outside one turn.
    int index = static_cast<int16_t>(fov / 5760) & 4095;
    // A field of view of 90 degrees has no tangent; the smallest cosine stands in for zero.
    int cosine = GLTCos(index);
    int tangent = static_cast<int>(Quotient(GLTSin(index), cosine ? cosine : 1));
    // Half the height of the near plane. With the values of Init and no tuning offset, 1024 times
    // a tangent of about 0.267 gives 273.
    int top = GLTMul(m_near, tangent);
    // The ratio of two plain integers comes out as 16.16, so a width of 900 gives 1.5 and widens a
    // top of 273 to about 409.
    int right = GLTMul(top, static_cast<int>(Quotient(isingleWidthApk, 600)));

    g_pGL->glMatrixMode(GL_PROJECTION);
    g_pGL->glLoadIdentity();
    // OpenGL ES rejects this call with an error when either plane is not positive or both are
    // equal, so SetNearFarPlane must be given suitable values.
    g_pGL->glFrustumx(-right, right, -top, top, m_near, m_far);

    ComputeMatrix();
    ComputeFrustrumBTLR(right, top, m_near, m_far);

    // Leaves the model-view matrix selected with the view loaded, so model transforms issued
    // afterwards multiply onto it.
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glLoadIdentity();
    g_pGL->glRotatex(-m_rotation.z, 0, 0, kGLTOne);
    g_pGL->glRotatex(-m_rotation.x, kGLTOne, 0, 0);
    g_pGL->glRotatex(-m_rotation.y, 0, kGLTOne, 0);
    g_pGL->glTranslatex(-m_position.x, -m_position.y, -m_position.z);
}

// Stores the normals of the four side planes in eye space, w and h being half the near plane's
// width and height. The planes pass through the eye, so no distances are kept, and the near and
// far planes are not covered. The two unnamed arguments are ignored; the near distance comes from
// m_near.
void GL3DCamera::ComputeFrustrumBTLR(int w, int h, int, int) const {
    // Plain integer squares: the square root then reads them as 16.16, and the quotients below
    // scale the result back into unit normals.
    auto square = [](int v) { return static_cast<int>(static_cast<uint32_t>(v) * static_cast<uint32_t>(v)); };
    const int n = m_near;
    // The root of a plain integer read as 16.16 comes out 256 times too large: for 3 and 4 the sum
    // is 25 and the result about 1280 instead of 5.
    int dW = GLTSqrt(fx::Add(square(n), square(w)));
    int dH = GLTSqrt(fx::Add(square(n), square(h)));
    // A zero length would be a division by zero in component; the normals of the previous call
    // stay in place.
    if (dW == 0 || dH == 0)
        return;
    // Dividing by the enlarged root leaves the quotient 256 times too small, and the shift by 8
    // makes up for it. With v = 3 and d = 1280, 196608 / 1280 gives 153, and 153 << 8 is 39168,
    // about 0.598 for a true 0.6. The normals thus move in steps of 1/256.
    auto component = [](int v, int d) {
        return static_cast<int>(static_cast<uint32_t>((static_cast<int64_t>(v) * 65536) / d) << 8);
    };
    int cW = component(n, dW), sW = component(w, dW);
    int cH = component(n, dH), sH = component(h, dH);
    // The order is bottom, top, left, right, and the normals point outwards. As the view runs
    // along -z, an eye-space point lies inside when its dot product with each of the four is
    // negative: straight ahead, (0, 0, -1) gives -sH or -sW.
    m_frustum[0] = {0, -cH, sH};
    m_frustum[1] = {0, cH, sH};
    m_frustum[2] = {-cW, 0, sW};
    m_frustum[3] = {cW, 0, sW};
}

// The distance at which 160 screen units span the angle from the axis to the top edge, in 16.16:
// 160 times the cotangent. At 45 degrees it is about 160, at 15 about 597, so a narrower angle
// enlarges the picture.
int GL3DCamera::GetFocalLength() const {
    int index = GLTDegreesToIndex(m_fov + FovTuningOffset());
    int sine = GLTSin(index);
    // The cosine is already 16.16 and is scaled by the plain 160, so the quotient stays 16.16. A
    // sine of 0 is replaced by 1 to avoid dividing by zero.
    return static_cast<int>(Quotient(GLTCos(index) * 160, sine ? sine : 1));
}

GLTvec3D GL3DCamera::GetScreenPosition(const GLTvec3D& p) const {
    GLTvec3D out;
    GetScreenPosition(1, &p, &out);
    return out;
}

// Works out the focal length and the matrix once for the whole batch. Each input is read before
// its output is written, so both pointers may name the same array.
void GL3DCamera::GetScreenPosition(int n, const GLTvec3D* in, GLTvec3D* out) const {
    int focal = GetFocalLength();
    ComputeMatrix();
    for (int i = 0; i < n; ++i) {
        GLTvec3D q = Transform(m_view, in[i]);
        // Only points more than 1.0 in front of the eye are projected, which also keeps the
        // divisor away from 0.
        if (q.z < -kGLTOne) {
            // q.z is negative, so k is too, and that is why x is subtracted and y added: up in the
            // world becomes a smaller y on screen. With a focal length of 160 and q = (2, 1, -4),
            // k is -40 and the point lands 80 right of and 40 above the centre.
            int k = static_cast<int>(Quotient(focal, q.z));
            out[i] = {fx::Sub(m_centerX, GLTMul(q.x, k)), fx::Add(m_centerY, GLTMul(q.y, k)), q.z};
        } else {
            // A z of 0 marks a point that was not projected. Its x and y are eye-space values, not
            // screen positions, so callers must test z before using them.
            out[i] = {q.x, q.y, 0};
        }
    }
}

// Gives the world point on the focal plane that projects to the given screen position; screen.z is
// not read. It fixes only a line of sight: to reach a depth of choice, follow the line from
// m_position through this point. The return value is 1 for any input.
int GL3DCamera::ScreenPositionToWorld(const GLTvec3D& screen, GLTvec3D& world) {
    int focal = GetFocalLength();
    ComputeMatrix();
    // A copy, since the cached matrix must stay a pure rotation for the other readers. With the
    // eye position as translation it maps eye space to world space.
    GLTmatrix rotation = m_invRotation;
    rotation.m[12] = m_position.x;
    rotation.m[13] = m_position.y;
    rotation.m[14] = m_position.z;
    // Undoes the projection above, including the flipped y: at depth -focal the scale is 1, so
    // offsets from the centre are used as they are.
    world = Transform(rotation, GLTvec3D{fx::Sub(screen.x, m_centerX), fx::Sub(m_centerY, screen.y), -focal});
    return 1;
}

// Table version of the arcsine, 16.16 in and 16.16 degrees out. The limits are tested first
// because an index of 65536 >> 6 = 1024 would lie past the last entry.
int GL3DCamera::ASin(int v) {
    if (v >= kGLTOne)
        return kDegrees90;
    if (v <= -kGLTOne)
        return -kDegrees90;
    // Each entry covers 64 input values: 32768 reads entry 512, about 30.03 degrees. Negative
    // values use the symmetry of the arcsine, and negating before the shift keeps the index
    // positive.
    return v < 0 ? -kASinTable[-v >> 6] : kASinTable[v >> 6];
}

// The yaw that looks from one point to the other, heights ignored, with the same choice of half
// turn as SetLookAt. A target straight along +z has a sine of 0 and gives 180 degrees; one along
// +x gives -90.
int GL3DCamera::GetAlignmentRotation(const GLTvec3D& from, const GLTvec3D& to) {
    int dx = fx::Sub(to.x, from.x), dz = fx::Sub(to.z, from.z);
    int n = SumOfSquares(dx, dz);
    // The points share their x and z, or are so close that the squares vanish in 16.16; there is
    // no direction to return, so the yaw is 0.
    if (n == 0)
        return 0;
    int root = GLTSqrt(n);
    int s = ASin(static_cast<int>(Quotient(dx, root ? root : 1)));
    return dz <= 0 ? -s : s + kDegrees180;
}

// The yaw runs from the camera towards p; the opposite facing is half a turn away.
int GL3DCamera::GetRotationYToAllignToCamera(const GLTvec3D& p) const { return GetAlignmentRotation(m_position, p); }

void GL3DCamera::GetDirectionFromRot(GLTvec3D& out) {
    // Yaw outermost, as in the inverse rotation: pitch first and then yaw would point the camera
    // off its target whenever both angles are set.
    GLTmatrix m = Identity() * AxisRotation(m_rotation.y, 0, kGLTOne, 0) * AxisRotation(m_rotation.x, kGLTOne, 0, 0);
    // The rotated -z axis: the third column negated, with the translation of a pure rotation being
    // 0. Roll is left out because turning about the line of sight does not move it. The result has
    // length 1.0, and zero angles give (0, 0, -65536).
    out = {fx::Sub(m.m[12], m.m[8]), fx::Sub(m.m[13], m.m[9]), fx::Sub(m.m[14], m.m[10])};
}
