object MainForm: TMainForm
  Left = 0
  Top = 0
  Width = 875
  Height = 684
  Caption = 'Настройка и отладка системы РК-4Т'
  Color = clSkyBlue
  Constraints.MinHeight = 600
  Constraints.MinWidth = 800
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MainMenu1
  OnResize = FormResize
  PixelsPerInch = 96
  TextHeight = 13
  object StatusBar1: TAdvOfficeStatusBar
    Left = 0
    Top = 607
    Width = 867
    Height = 19
    AnchorHint = False
    Panels = <
      item
        Alignment = taCenter
        Text = ''
        Width = 300
      end
      item
        Alignment = taCenter
        Text = 'Терминал'
        Width = 65
      end
      item
        Alignment = taCenter
        Text = ''
        Width = 50
      end
      item
        Alignment = taCenter
        Text = 'Адрес БО'
        Width = 60
      end
      item
        Alignment = taCenter
        Text = ''
        Width = 50
      end
      item
        Alignment = taCenter
        Animated = True
        AnimationDelay = 2
        AnimationImages = ImageList1
        Style = psAnimation
        Text = 'RX'
        Width = 20
      end
      item
        Alignment = taCenter
        Text = ''
        Width = 20
      end
      item
        Alignment = taCenter
        Text = 'TX'
        Width = 20
      end
      item
        Text = ''
        Width = 20
      end
      item
        Text = 'Ошибка CRC'
        Width = 75
      end
      item
        Text = ''
        Width = 21
      end
      item
        Text = ''
        Width = 50
      end>
    SimplePanel = False
    URLColor = clBlue
    object RXBar: TAdvProgressBar
      Left = 547
      Top = 4
      Width = 16
      Height = 12
      Level0Color = clLime
      Level0ColorTo = clLime
      Level1Color = clLime
      Level1ColorTo = clLime
      Level2Color = clLime
      Level2ColorTo = clLime
      Level3Color = clLime
      Level3ColorTo = clLime
      Level1Perc = 100
      Level2Perc = 100
      Max = 10
      Position = 0
      ShowPercentage = False
      ShowPosition = False
    end
    object TXBar: TAdvProgressBar
      Left = 587
      Top = 4
      Width = 16
      Height = 12
      Level0Color = clLime
      Level0ColorTo = clLime
      Level1Color = clLime
      Level1ColorTo = clLime
      Level2Color = clLime
      Level2ColorTo = clLime
      Level3Color = clLime
      Level3ColorTo = clLime
      Level1Perc = 100
      Level2Perc = 100
      Max = 10
      Position = 0
      ShowPercentage = False
      ShowPosition = False
    end
    object CRCFailedInicator: TAdvProgressBar
      Left = 682
      Top = 4
      Width = 17
      Height = 12
      Level0Color = clRed
      Level0ColorTo = clRed
      Level1Color = clRed
      Level1ColorTo = clRed
      Level2Color = clRed
      Level2ColorTo = clRed
      Level3Color = clRed
      Level3ColorTo = clRed
      Level1Perc = 100
      Level2Perc = 100
      Max = 10
      Position = 0
      ShowPercentage = False
      ShowPosition = False
    end
  end
  object AdvPageControl1: TAdvPageControl
    Left = 8
    Top = 8
    Width = 853
    Height = 594
    ActivePage = AdvTabSheet1
    Anchors = [akLeft, akTop, akRight, akBottom]
    ActiveFont.Charset = RUSSIAN_CHARSET
    ActiveFont.Color = clWindowText
    ActiveFont.Height = -11
    ActiveFont.Name = 'Tahoma'
    ActiveFont.Style = [fsBold]
    DefaultTabColor = clLime
    ActiveColor = clSkyBlue
    TabBackGroundColor = clSkyBlue
    TabMargin.RightMargin = 0
    TabOverlap = 0
    TabOrder = 1
    object AdvTabSheet1: TAdvTabSheet
      Caption = 'Измерения по системе'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object SystemSvodGrid: TAdvStringGrid
        Left = 6
        Top = 10
        Width = 829
        Height = 548
        ColCount = 23
        RowCount = 9
        DefaultColWidth = 70
        DefaultRowHeight = 36
        FixedColWidth = 70
        FixedRowHeight = 36
        FixedFont.Charset = RUSSIAN_CHARSET
        FixedFont.Color = clWindowText
        FixedFont.Height = -11
        FixedFont.Name = 'Tahoma'
        FixedFont.Style = [fsBold]
        ScrollBars = ssBoth
        VAlignment = vtaCenter
        Visible = False
        TabOrder = 0
        Anchors = [akLeft, akTop, akRight, akBottom]
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected]
        ActiveCellFont.Charset = RUSSIAN_CHARSET
        ActiveCellFont.Color = clWindowText
        ActiveCellFont.Height = -11
        ActiveCellFont.Name = 'Tahoma'
        ActiveCellFont.Style = [fsBold]
        ActiveCellColor = 9758459
        ActiveCellColorTo = 1414638
        ControlLook.FixedGradientFrom = 16572875
        ControlLook.FixedGradientTo = 14722429
        FloatFormat = '%.2f'
        AutoThemeAdapt = True
      end
      object SmallTableInfo: TAdvStringGrid
        Left = 7
        Top = 11
        Width = 829
        Height = 547
        ColCount = 12
        RowCount = 9
        DefaultColWidth = 20
        DefaultRowHeight = 38
        FixedColWidth = 64
        FixedRowHeight = 38
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -17
        Font.Name = 'Tahoma'
        Font.Style = []
        FixedFont.Charset = RUSSIAN_CHARSET
        FixedFont.Color = clWindowText
        FixedFont.Height = -17
        FixedFont.Name = 'Tahoma'
        FixedFont.Style = []
        ParentFont = False
        ScrollBars = ssNone
        VAlignment = vtaCenter
        AutoSize = True
        EnhTextSize = True
        AutoNumAlign = True
        WordWrap = False
        OnDrawCell = SmallTableInfoDrawCell
        TabOrder = 1
        Anchors = [akLeft, akTop, akRight, akBottom]
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected]
        ActiveCellFont.Charset = RUSSIAN_CHARSET
        ActiveCellFont.Color = clWindowText
        ActiveCellFont.Height = -11
        ActiveCellFont.Name = 'Tahoma'
        ActiveCellFont.Style = [fsBold]
        ActiveCellColor = 9758459
        ActiveCellColorTo = 1414638
        ControlLook.FixedGradientFrom = 16572875
        ControlLook.FixedGradientTo = 14722429
        FloatFormat = '%.2f'
        AutoThemeAdapt = True
      end
    end
    object AdvTabSheet2: TAdvTabSheet
      Caption = 'Измерения по каналам'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object AdvPageControl2: TAdvPageControl
        Left = 0
        Top = 0
        Width = 845
        Height = 566
        ActivePage = DigitalDataChannel1
        Align = alClient
        ActiveFont.Charset = RUSSIAN_CHARSET
        ActiveFont.Color = clWindowText
        ActiveFont.Height = -11
        ActiveFont.Name = 'Tahoma'
        ActiveFont.Style = [fsBold]
        DefaultTabColor = clLime
        ActiveColor = clSkyBlue
        TabBackGroundColor = clSkyBlue
        TabMargin.RightMargin = 0
        TabOverlap = 0
        TabPosition = tpBottom
        TabOrder = 0
        object DigitalDataChannel1: TAdvTabSheet
          Caption = 'Не определен'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ChannelFullGrid1: TAdvStringGrid
            Left = 3
            Top = 8
            Width = 826
            Height = 498
            ColCount = 23
            RowCount = 1
            FixedRows = 0
            FixedRowHeight = 22
            Font.Charset = RUSSIAN_CHARSET
            Font.Color = clWindowText
            Font.Height = -11
            Font.Name = 'Tahoma'
            Font.Style = []
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = []
            ParentFont = False
            ScrollBars = ssBoth
            TabOrder = 0
            Anchors = [akLeft, akTop, akRight, akBottom]
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected]
            ActiveCellFont.Charset = RUSSIAN_CHARSET
            ActiveCellFont.Color = clWindowText
            ActiveCellFont.Height = -11
            ActiveCellFont.Name = 'Tahoma'
            ActiveCellFont.Style = [fsBold]
            ActiveCellColor = 9758459
            ActiveCellColorTo = 1414638
            ControlLook.FixedGradientFrom = 16572875
            ControlLook.FixedGradientTo = 14722429
            FloatFormat = '%.2f'
            AutoThemeAdapt = True
          end
        end
        object DigitalDataChannel2: TAdvTabSheet
          Caption = 'Не определен'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ChannelFullGrid2: TAdvStringGrid
            Left = 3
            Top = 8
            Width = 826
            Height = 498
            ColCount = 23
            RowCount = 1
            FixedRows = 0
            FixedRowHeight = 22
            Font.Charset = RUSSIAN_CHARSET
            Font.Color = clWindowText
            Font.Height = -11
            Font.Name = 'Tahoma'
            Font.Style = []
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = []
            ParentFont = False
            ScrollBars = ssBoth
            TabOrder = 0
            Anchors = [akLeft, akTop, akRight, akBottom]
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected]
            ActiveCellFont.Charset = RUSSIAN_CHARSET
            ActiveCellFont.Color = clWindowText
            ActiveCellFont.Height = -11
            ActiveCellFont.Name = 'Tahoma'
            ActiveCellFont.Style = [fsBold]
            ActiveCellColor = 9758459
            ActiveCellColorTo = 1414638
            ControlLook.FixedGradientFrom = 16572875
            ControlLook.FixedGradientTo = 14722429
            FloatFormat = '%.2f'
            AutoThemeAdapt = True
          end
        end
        object DigitalDataChannel3: TAdvTabSheet
          Caption = 'Не определен'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ChannelFullGrid3: TAdvStringGrid
            Left = 3
            Top = 8
            Width = 826
            Height = 498
            ColCount = 23
            RowCount = 1
            FixedRows = 0
            FixedRowHeight = 22
            Font.Charset = RUSSIAN_CHARSET
            Font.Color = clWindowText
            Font.Height = -11
            Font.Name = 'Tahoma'
            Font.Style = []
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = []
            ParentFont = False
            ScrollBars = ssBoth
            TabOrder = 0
            Anchors = [akLeft, akTop, akRight, akBottom]
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected]
            ActiveCellFont.Charset = RUSSIAN_CHARSET
            ActiveCellFont.Color = clWindowText
            ActiveCellFont.Height = -11
            ActiveCellFont.Name = 'Tahoma'
            ActiveCellFont.Style = [fsBold]
            ActiveCellColor = 9758459
            ActiveCellColorTo = 1414638
            ControlLook.FixedGradientFrom = 16572875
            ControlLook.FixedGradientTo = 14722429
            FloatFormat = '%.2f'
            AutoThemeAdapt = True
          end
        end
        object DigitalDataChannel4: TAdvTabSheet
          Caption = 'Не определен'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ChannelFullGrid4: TAdvStringGrid
            Left = 3
            Top = 8
            Width = 826
            Height = 498
            ColCount = 23
            RowCount = 1
            FixedRows = 0
            FixedRowHeight = 22
            Font.Charset = RUSSIAN_CHARSET
            Font.Color = clWindowText
            Font.Height = -11
            Font.Name = 'Tahoma'
            Font.Style = []
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = []
            ParentFont = False
            ScrollBars = ssBoth
            TabOrder = 0
            Anchors = [akLeft, akTop, akRight, akBottom]
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected]
            ActiveCellFont.Charset = RUSSIAN_CHARSET
            ActiveCellFont.Color = clWindowText
            ActiveCellFont.Height = -11
            ActiveCellFont.Name = 'Tahoma'
            ActiveCellFont.Style = [fsBold]
            ActiveCellColor = 9758459
            ActiveCellColorTo = 1414638
            ControlLook.FixedGradientFrom = 16572875
            ControlLook.FixedGradientTo = 14722429
            FloatFormat = '%.2f'
            AutoThemeAdapt = True
          end
        end
        object DigitalDataChannel5: TAdvTabSheet
          Caption = 'Не определен'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ChannelFullGrid5: TAdvStringGrid
            Left = 3
            Top = 8
            Width = 826
            Height = 498
            ColCount = 23
            RowCount = 1
            FixedRows = 0
            FixedRowHeight = 22
            Font.Charset = RUSSIAN_CHARSET
            Font.Color = clWindowText
            Font.Height = -11
            Font.Name = 'Tahoma'
            Font.Style = []
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = []
            ParentFont = False
            ScrollBars = ssBoth
            TabOrder = 0
            Anchors = [akLeft, akTop, akRight, akBottom]
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected]
            ActiveCellFont.Charset = RUSSIAN_CHARSET
            ActiveCellFont.Color = clWindowText
            ActiveCellFont.Height = -11
            ActiveCellFont.Name = 'Tahoma'
            ActiveCellFont.Style = [fsBold]
            ActiveCellColor = 9758459
            ActiveCellColorTo = 1414638
            ControlLook.FixedGradientFrom = 16572875
            ControlLook.FixedGradientTo = 14722429
            FloatFormat = '%.2f'
            AutoThemeAdapt = True
          end
        end
        object DigitalDataChannel6: TAdvTabSheet
          Caption = 'Не определен'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ChannelFullGrid6: TAdvStringGrid
            Left = 3
            Top = 8
            Width = 826
            Height = 498
            ColCount = 23
            RowCount = 1
            FixedRows = 0
            FixedRowHeight = 22
            Font.Charset = RUSSIAN_CHARSET
            Font.Color = clWindowText
            Font.Height = -11
            Font.Name = 'Tahoma'
            Font.Style = []
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = []
            ParentFont = False
            ScrollBars = ssBoth
            TabOrder = 0
            Anchors = [akLeft, akTop, akRight, akBottom]
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected]
            ActiveCellFont.Charset = RUSSIAN_CHARSET
            ActiveCellFont.Color = clWindowText
            ActiveCellFont.Height = -11
            ActiveCellFont.Name = 'Tahoma'
            ActiveCellFont.Style = [fsBold]
            ActiveCellColor = 9758459
            ActiveCellColorTo = 1414638
            ControlLook.FixedGradientFrom = 16572875
            ControlLook.FixedGradientTo = 14722429
            FloatFormat = '%.2f'
            AutoThemeAdapt = True
          end
        end
        object DigitalDataChannel7: TAdvTabSheet
          Caption = 'Не определен'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ChannelFullGrid7: TAdvStringGrid
            Left = 3
            Top = 8
            Width = 826
            Height = 498
            ColCount = 23
            RowCount = 1
            FixedRows = 0
            FixedRowHeight = 22
            Font.Charset = RUSSIAN_CHARSET
            Font.Color = clWindowText
            Font.Height = -11
            Font.Name = 'Tahoma'
            Font.Style = []
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = []
            ParentFont = False
            ScrollBars = ssBoth
            TabOrder = 0
            Anchors = [akLeft, akTop, akRight, akBottom]
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected]
            ActiveCellFont.Charset = RUSSIAN_CHARSET
            ActiveCellFont.Color = clWindowText
            ActiveCellFont.Height = -11
            ActiveCellFont.Name = 'Tahoma'
            ActiveCellFont.Style = [fsBold]
            ActiveCellColor = 9758459
            ActiveCellColorTo = 1414638
            ControlLook.FixedGradientFrom = 16572875
            ControlLook.FixedGradientTo = 14722429
            FloatFormat = '%.2f'
            AutoThemeAdapt = True
          end
        end
        object DigitalDataChannel8: TAdvTabSheet
          Caption = 'Не определен'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object ChannelFullGrid8: TAdvStringGrid
            Left = 3
            Top = 8
            Width = 826
            Height = 498
            ColCount = 23
            RowCount = 1
            FixedRows = 0
            FixedRowHeight = 22
            Font.Charset = RUSSIAN_CHARSET
            Font.Color = clWindowText
            Font.Height = -11
            Font.Name = 'Tahoma'
            Font.Style = []
            FixedFont.Charset = RUSSIAN_CHARSET
            FixedFont.Color = clWindowText
            FixedFont.Height = -11
            FixedFont.Name = 'Tahoma'
            FixedFont.Style = []
            ParentFont = False
            ScrollBars = ssBoth
            TabOrder = 0
            Anchors = [akLeft, akTop, akRight, akBottom]
            Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected]
            ActiveCellFont.Charset = RUSSIAN_CHARSET
            ActiveCellFont.Color = clWindowText
            ActiveCellFont.Height = -11
            ActiveCellFont.Name = 'Tahoma'
            ActiveCellFont.Style = [fsBold]
            ActiveCellColor = 9758459
            ActiveCellColorTo = 1414638
            ControlLook.FixedGradientFrom = 16572875
            ControlLook.FixedGradientTo = 14722429
            FloatFormat = '%.2f'
            AutoThemeAdapt = True
          end
        end
      end
    end
    object AdvTabSheet3: TAdvTabSheet
      Caption = 'Графики'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      Enabled = False
      object AdvPageControl3: TAdvPageControl
        Left = 0
        Top = 0
        Width = 845
        Height = 566
        ActivePage = AdvTabSheet4
        Align = alClient
        ActiveFont.Charset = RUSSIAN_CHARSET
        ActiveFont.Color = clWindowText
        ActiveFont.Height = -11
        ActiveFont.Name = 'Tahoma'
        ActiveFont.Style = [fsBold]
        DefaultTabColor = clLime
        ActiveColor = clSkyBlue
        TabBackGroundColor = clSkyBlue
        TabMargin.RightMargin = 0
        TabOverlap = 0
        TabPosition = tpBottom
        TabOrder = 0
        object AdvTabSheet4: TAdvTabSheet
          Caption = 'Уровень'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object Chart1: TChart
            Left = 0
            Top = 0
            Width = 845
            Height = 546
            Align = alClient
            Title = 'Уровень по каналам'
            GradientVisible = True
            View3D = False
            AllowZoom = True
            BottomAxis.Automatic = False
            BottomAxis.DateTimeFormat = 'h:mm'
            BottomAxis.Increment = 0.0000115740740741
            BottomAxis.Minimum = 0
            BottomAxis.Maximum = 0.999988425925926
            LeftAxis.Automatic = False
            LeftAxis.Increment = 0.1
            LeftAxis.Minimum = 0
            LeftAxis.Maximum = 4000
            Legend.Visible = True
            OnClickLegend = Chart1ClickLegend
            Visible = False
            object Series1Channel1: TFastLineSeries
              SeriesColor = clRed
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel1Click
            end
            object Series2Channel1: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Series2Channel1ClickPointer
            end
            object Series1Channel2: TFastLineSeries
              SeriesColor = clBlack
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel2Click
            end
            object Series2Channel2: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Series2Channel2ClickPointer
            end
            object Series1Channel3: TFastLineSeries
              SeriesColor = clGreen
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel3Click
            end
            object Series2Channel3: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Series2Channel3ClickPointer
            end
            object Series1Channel4: TFastLineSeries
              SeriesColor = clOlive
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel4Click
            end
            object Series2Channel4: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Series2Channel4ClickPointer
            end
            object Series1Channel5: TFastLineSeries
              SeriesColor = clPurple
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel5Click
            end
            object Series2Channel5: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Series2Channel5ClickPointer
            end
            object Series1Channel6: TFastLineSeries
              SeriesColor = clLime
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel6Click
            end
            object Series2Channel6: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Series2Channel6ClickPointer
            end
            object Series1Channel7: TFastLineSeries
              SeriesColor = clYellow
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel7Click
            end
            object Series2Channel7: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Series2Channel7ClickPointer
            end
            object Series1Channel8: TFastLineSeries
              SeriesColor = clWhite
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel8Click
            end
            object Series2Channel8: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Series2Channel8ClickPointer
            end
            object ChannelNoLabel: TGradientLabel
              Left = 640
              Top = 466
              Width = 190
              Height = 16
              Anchors = [akRight, akBottom]
              AutoSize = False
              Caption = 'Канал'
              Font.Charset = RUSSIAN_CHARSET
              Font.Color = clWindowText
              Font.Height = -11
              Font.Name = 'MS Sans Serif'
              Font.Style = [fsBold]
              ParentFont = False
              ColorTo = clSkyBlue
              GradientType = gtFullHorizontal
              Visible = False
            end
            object TimeLabel: TGradientLabel
              Left = 640
              Top = 484
              Width = 190
              Height = 16
              Anchors = [akRight, akBottom]
              AutoSize = False
              Caption = 'Время'
              Font.Charset = RUSSIAN_CHARSET
              Font.Color = clWindowText
              Font.Height = -11
              Font.Name = 'MS Sans Serif'
              Font.Style = [fsBold]
              ParentFont = False
              ColorTo = clSkyBlue
              GradientType = gtFullHorizontal
              Visible = False
            end
            object UrovLabel: TGradientLabel
              Left = 640
              Top = 502
              Width = 190
              Height = 16
              Anchors = [akRight, akBottom]
              AutoSize = False
              Caption = 'Уровень'
              Font.Charset = RUSSIAN_CHARSET
              Font.Color = clWindowText
              Font.Height = -11
              Font.Name = 'MS Sans Serif'
              Font.Style = [fsBold]
              ParentFont = False
              ColorTo = clSkyBlue
              GradientType = gtFullHorizontal
              Visible = False
            end
          end
        end
        object AdvTabSheet5: TAdvTabSheet
          Caption = 'Масса'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          Enabled = False
          object Chart2: TChart
            Left = 0
            Top = 0
            Width = 845
            Height = 546
            Align = alClient
            Title = 'Масса по каналам'
            GradientVisible = True
            View3D = False
            AllowZoom = True
            BottomAxis.Automatic = False
            BottomAxis.DateTimeFormat = 'h:mm'
            BottomAxis.Increment = 0.0000115740740741
            BottomAxis.Minimum = 0
            BottomAxis.Maximum = 0.999988425925926
            LeftAxis.Automatic = False
            LeftAxis.Increment = 0.001
            LeftAxis.Minimum = 0
            LeftAxis.Maximum = 200
            Legend.Visible = True
            OnClickLegend = Chart2ClickLegend
            object Channel1MassaSeries1: TFastLineSeries
              Title = 'Channel1MassaSeries1'
              SeriesColor = clRed
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel1Click
            end
            object Channel1MassaSeries2: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel1MassaSeries2ClickPointer
            end
            object Channel2MassaSeries1: TFastLineSeries
              SeriesColor = clBlack
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel2Click
            end
            object Channel2MassaSeries2: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel2MassaSeries2ClickPointer
            end
            object Channel3MassaSeries1: TFastLineSeries
              SeriesColor = clGreen
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel3Click
            end
            object Channel3MassaSeries2: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel3MassaSeries2ClickPointer
            end
            object Channel4MassaSeries1: TFastLineSeries
              SeriesColor = clOlive
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel4Click
            end
            object Channel4MassaSeries2: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel4MassaSeries2ClickPointer
            end
            object Channel5MassaSeries1: TFastLineSeries
              SeriesColor = clPurple
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel5Click
            end
            object Channel5MassaSeries2: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel5MassaSeries2ClickPointer
            end
            object Channel6MassaSeries1: TFastLineSeries
              SeriesColor = clLime
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel6Click
            end
            object Channel6MassaSeries2: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel6MassaSeries2ClickPointer
            end
            object Channel7MassaSeries1: TFastLineSeries
              SeriesColor = clYellow
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel7Click
            end
            object Channel7MassaSeries2: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel7MassaSeries2ClickPointer
            end
            object Channel8MassaSeries1: TFastLineSeries
              SeriesColor = clWhite
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel8Click
            end
            object Channel8MassaSeries2: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel8MassaSeries2ClickPointer
            end
            object ChannelNoLabel1: TGradientLabel
              Left = 640
              Top = 466
              Width = 190
              Height = 16
              Anchors = [akRight, akBottom]
              AutoSize = False
              Caption = 'Канал'
              Font.Charset = RUSSIAN_CHARSET
              Font.Color = clWindowText
              Font.Height = -11
              Font.Name = 'MS Sans Serif'
              Font.Style = [fsBold]
              ParentFont = False
              ColorTo = clSkyBlue
              GradientType = gtFullHorizontal
              Visible = False
            end
            object TimeLabel1: TGradientLabel
              Left = 640
              Top = 484
              Width = 190
              Height = 16
              Anchors = [akRight, akBottom]
              AutoSize = False
              Caption = 'Время'
              Font.Charset = RUSSIAN_CHARSET
              Font.Color = clWindowText
              Font.Height = -11
              Font.Name = 'MS Sans Serif'
              Font.Style = [fsBold]
              ParentFont = False
              ColorTo = clSkyBlue
              GradientType = gtFullHorizontal
              Visible = False
            end
            object MassaLabel: TGradientLabel
              Left = 640
              Top = 502
              Width = 190
              Height = 16
              Anchors = [akRight, akBottom]
              AutoSize = False
              Caption = 'Масса'
              Font.Charset = RUSSIAN_CHARSET
              Font.Color = clWindowText
              Font.Height = -11
              Font.Name = 'MS Sans Serif'
              Font.Style = [fsBold]
              ParentFont = False
              ColorTo = clSkyBlue
              GradientType = gtFullHorizontal
              Visible = False
            end
          end
        end
        object AdvTabSheet6: TAdvTabSheet
          Caption = 'Объем'
          Color = clSkyBlue
          ColorTo = clNone
          TabColor = clLime
          TabColorTo = clNone
          object Chart3: TChart
            Left = 0
            Top = 0
            Width = 845
            Height = 546
            Align = alClient
            Title = 'Масса по каналам'
            GradientVisible = True
            View3D = False
            AllowZoom = True
            BottomAxis.Automatic = False
            BottomAxis.DateTimeFormat = 'h:mm'
            BottomAxis.Increment = 0.0000115740740741
            BottomAxis.Minimum = 0
            BottomAxis.Maximum = 0.999988425925926
            LeftAxis.Automatic = False
            LeftAxis.Increment = 0.001
            LeftAxis.Minimum = 0
            LeftAxis.Maximum = 200
            Legend.Visible = True
            OnClickLegend = Chart2ClickLegend
            object FastLineSeries1: TFastLineSeries
              Title = 'Channel1MassaSeries1'
              SeriesColor = clRed
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel1Click
            end
            object PointSeries1: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel1MassaSeries2ClickPointer
            end
            object FastLineSeries2: TFastLineSeries
              SeriesColor = clBlack
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel2Click
            end
            object PointSeries2: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel2MassaSeries2ClickPointer
            end
            object FastLineSeries3: TFastLineSeries
              SeriesColor = clGreen
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel3Click
            end
            object PointSeries3: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel3MassaSeries2ClickPointer
            end
            object FastLineSeries4: TFastLineSeries
              SeriesColor = clOlive
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel4Click
            end
            object PointSeries4: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel4MassaSeries2ClickPointer
            end
            object FastLineSeries5: TFastLineSeries
              SeriesColor = clPurple
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel5Click
            end
            object PointSeries5: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel5MassaSeries2ClickPointer
            end
            object FastLineSeries6: TFastLineSeries
              SeriesColor = clLime
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel6Click
            end
            object PointSeries6: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel6MassaSeries2ClickPointer
            end
            object FastLineSeries7: TFastLineSeries
              SeriesColor = clYellow
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel7Click
            end
            object PointSeries7: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel7MassaSeries2ClickPointer
            end
            object FastLineSeries8: TFastLineSeries
              SeriesColor = clWhite
              ShowInLegend = True
              LinePen.Width = 3
              XValues.DateTime = True
              OnClick = Series1Channel8Click
            end
            object PointSeries8: TPointSeries
              SeriesColor = clRed
              ShowInLegend = False
              Pointer.Style = psCircle
              XValues.DateTime = True
              OnClickPointer = Channel8MassaSeries2ClickPointer
            end
            object ChannelNoLabel2: TGradientLabel
              Left = 640
              Top = 466
              Width = 190
              Height = 16
              Anchors = [akRight, akBottom]
              AutoSize = False
              Caption = 'Канал'
              Font.Charset = RUSSIAN_CHARSET
              Font.Color = clWindowText
              Font.Height = -11
              Font.Name = 'MS Sans Serif'
              Font.Style = [fsBold]
              ParentFont = False
              ColorTo = clSkyBlue
              GradientType = gtFullHorizontal
              Visible = False
            end
            object TimeLabel2: TGradientLabel
              Left = 640
              Top = 484
              Width = 190
              Height = 16
              Anchors = [akRight, akBottom]
              AutoSize = False
              Caption = 'Время'
              Font.Charset = RUSSIAN_CHARSET
              Font.Color = clWindowText
              Font.Height = -11
              Font.Name = 'MS Sans Serif'
              Font.Style = [fsBold]
              ParentFont = False
              ColorTo = clSkyBlue
              GradientType = gtFullHorizontal
              Visible = False
            end
            object MassaLabel2: TGradientLabel
              Left = 640
              Top = 502
              Width = 190
              Height = 16
              Anchors = [akRight, akBottom]
              AutoSize = False
              Caption = 'Масса'
              Font.Charset = RUSSIAN_CHARSET
              Font.Color = clWindowText
              Font.Height = -11
              Font.Name = 'MS Sans Serif'
              Font.Style = [fsBold]
              ParentFont = False
              ColorTo = clSkyBlue
              GradientType = gtFullHorizontal
              Visible = False
            end
          end
        end
      end
    end
    object VisualPage: TAdvTabSheet
      Caption = 'Мнемонически'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object GroupBox1: TGroupBox
        Left = 8
        Top = 8
        Width = 200
        Height = 270
        Caption = 'Канал №1'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 0
        object Channel1ProgressBar: TAdvProgressBar
          Left = 8
          Top = 40
          Width = 80
          Height = 221
          Anchors = [akLeft, akTop, akRight, akBottom]
          Level0ColorTo = 14811105
          Level1Color = clBlue
          Level1ColorTo = clAqua
          Level2Color = clRed
          Level2ColorTo = 13290239
          Level3Color = 393471
          Level3ColorTo = 9667835
          Level1Perc = 15
          Level2Perc = 80
          Orientation = goVertical
          ShowBorder = True
          ShowPercentage = False
          ShowPosition = False
        end
        object GradientLabel1: TGradientLabel
          Left = 90
          Top = 114
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = 'Объем'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelPercent1: TGradientLabel
          Left = 8
          Top = 22
          Width = 81
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0%'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akLeft, akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelVolume1: TGradientLabel
          Left = 90
          Top = 159
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0 куб. м.'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
      end
      object GroupBox2: TGroupBox
        Left = 218
        Top = 8
        Width = 200
        Height = 270
        Caption = 'Канал №2'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 1
        object Channel2ProgressBar: TAdvProgressBar
          Left = 8
          Top = 40
          Width = 80
          Height = 221
          Anchors = [akLeft, akTop, akRight, akBottom]
          Level0ColorTo = 14811105
          Level1Color = clBlue
          Level1ColorTo = clAqua
          Level2Color = clRed
          Level2ColorTo = 13290239
          Level3Color = 393471
          Level3ColorTo = 9667835
          Level1Perc = 15
          Level2Perc = 80
          Orientation = goVertical
          ShowBorder = True
          ShowPercentage = False
          ShowPosition = False
        end
        object GradientLabel2: TGradientLabel
          Left = 90
          Top = 114
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = 'Объем'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelPercent2: TGradientLabel
          Left = 8
          Top = 22
          Width = 81
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0%'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akLeft, akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelVolume2: TGradientLabel
          Left = 90
          Top = 159
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0 куб. м.'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
      end
      object GroupBox3: TGroupBox
        Left = 428
        Top = 8
        Width = 200
        Height = 270
        Caption = 'Канал №3'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 2
        object Channel3ProgressBar: TAdvProgressBar
          Left = 8
          Top = 40
          Width = 80
          Height = 221
          Anchors = [akLeft, akTop, akRight, akBottom]
          Level0ColorTo = 14811105
          Level1Color = clBlue
          Level1ColorTo = clAqua
          Level2Color = clRed
          Level2ColorTo = 13290239
          Level3Color = 393471
          Level3ColorTo = 9667835
          Level1Perc = 15
          Level2Perc = 80
          Orientation = goVertical
          ShowBorder = True
          ShowPercentage = False
          ShowPosition = False
        end
        object GradientLabel3: TGradientLabel
          Left = 90
          Top = 114
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = 'Объем'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelPercent3: TGradientLabel
          Left = 8
          Top = 22
          Width = 81
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0%'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akLeft, akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelVolume3: TGradientLabel
          Left = 90
          Top = 159
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0 куб. м.'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
      end
      object GroupBox4: TGroupBox
        Left = 638
        Top = 8
        Width = 200
        Height = 270
        Caption = 'Канал №4'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 3
        object Channel4ProgressBar: TAdvProgressBar
          Left = 8
          Top = 40
          Width = 80
          Height = 221
          Anchors = [akLeft, akTop, akRight, akBottom]
          Level0ColorTo = 14811105
          Level1Color = clBlue
          Level1ColorTo = clAqua
          Level2Color = clRed
          Level2ColorTo = 13290239
          Level3Color = 393471
          Level3ColorTo = 9667835
          Level1Perc = 15
          Level2Perc = 80
          Orientation = goVertical
          ShowBorder = True
          ShowPercentage = False
          ShowPosition = False
        end
        object GradientLabel4: TGradientLabel
          Left = 90
          Top = 114
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = 'Объем'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelPercent4: TGradientLabel
          Left = 8
          Top = 22
          Width = 81
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0%'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akLeft, akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelVolume4: TGradientLabel
          Left = 90
          Top = 159
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0 куб. м.'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
      end
      object GroupBox5: TGroupBox
        Left = 8
        Top = 288
        Width = 200
        Height = 270
        Caption = 'Канал №5'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 4
        object Channel5ProgressBar: TAdvProgressBar
          Left = 8
          Top = 40
          Width = 80
          Height = 221
          Anchors = [akLeft, akTop, akRight, akBottom]
          Level0ColorTo = 14811105
          Level1Color = clBlue
          Level1ColorTo = clAqua
          Level2Color = clRed
          Level2ColorTo = 13290239
          Level3Color = 393471
          Level3ColorTo = 9667835
          Level1Perc = 15
          Level2Perc = 80
          Orientation = goVertical
          ShowBorder = True
          ShowPercentage = False
          ShowPosition = False
        end
        object GradientLabel5: TGradientLabel
          Left = 90
          Top = 114
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = 'Объем'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelPercent5: TGradientLabel
          Left = 8
          Top = 22
          Width = 81
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0%'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akLeft, akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelVolume5: TGradientLabel
          Left = 90
          Top = 159
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0 куб. м.'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
      end
      object GroupBox6: TGroupBox
        Left = 218
        Top = 288
        Width = 200
        Height = 270
        Caption = 'Канал №6'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 5
        object Channel6ProgressBar: TAdvProgressBar
          Left = 8
          Top = 40
          Width = 80
          Height = 221
          Anchors = [akLeft, akTop, akRight, akBottom]
          Level0ColorTo = 14811105
          Level1Color = clBlue
          Level1ColorTo = clAqua
          Level2Color = clRed
          Level2ColorTo = 13290239
          Level3Color = 393471
          Level3ColorTo = 9667835
          Level1Perc = 15
          Level2Perc = 80
          Orientation = goVertical
          ShowBorder = True
          ShowPercentage = False
          ShowPosition = False
        end
        object GradientLabel6: TGradientLabel
          Left = 90
          Top = 114
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = 'Объем'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelPercent6: TGradientLabel
          Left = 8
          Top = 22
          Width = 81
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0%'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akLeft, akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelVolume6: TGradientLabel
          Left = 90
          Top = 159
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0 куб. м.'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
      end
      object GroupBox7: TGroupBox
        Left = 428
        Top = 288
        Width = 200
        Height = 270
        Caption = 'Канал №7'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 6
        object Channel7ProgressBar: TAdvProgressBar
          Left = 8
          Top = 40
          Width = 80
          Height = 221
          Anchors = [akLeft, akTop, akRight, akBottom]
          Level0ColorTo = 14811105
          Level1Color = clBlue
          Level1ColorTo = clAqua
          Level2Color = clRed
          Level2ColorTo = 13290239
          Level3Color = 393471
          Level3ColorTo = 9667835
          Level1Perc = 15
          Level2Perc = 80
          Orientation = goVertical
          ShowBorder = True
          ShowPercentage = False
          ShowPosition = False
        end
        object GradientLabel7: TGradientLabel
          Left = 90
          Top = 114
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = 'Объем'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelPercent7: TGradientLabel
          Left = 8
          Top = 22
          Width = 81
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0%'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akLeft, akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelVolume7: TGradientLabel
          Left = 90
          Top = 159
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0 куб. м.'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
      end
      object GroupBox8: TGroupBox
        Left = 638
        Top = 288
        Width = 200
        Height = 270
        Caption = 'Канал №8'
        Font.Charset = RUSSIAN_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 7
        object Channel8ProgressBar: TAdvProgressBar
          Left = 8
          Top = 40
          Width = 80
          Height = 221
          Anchors = [akLeft, akTop, akRight, akBottom]
          Level0ColorTo = 14811105
          Level1Color = clBlue
          Level1ColorTo = clAqua
          Level2Color = clRed
          Level2ColorTo = 13290239
          Level3Color = 393471
          Level3ColorTo = 9667835
          Level1Perc = 15
          Level2Perc = 80
          Orientation = goVertical
          ShowBorder = True
          ShowPercentage = False
          ShowPosition = False
        end
        object GradientLabel8: TGradientLabel
          Left = 90
          Top = 114
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = 'Объем'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelPercent8: TGradientLabel
          Left = 8
          Top = 22
          Width = 81
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0%'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akLeft, akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
        object LabelVolume8: TGradientLabel
          Left = 90
          Top = 159
          Width = 105
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '0 куб. м.'
          Font.Charset = RUSSIAN_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
          Anchors = [akTop, akRight]
          ColorTo = clSkyBlue
          GradientType = gtFullHorizontal
        end
      end
    end
  end
  object ShowMinLegendTimer: TTimer
    Enabled = False
    Interval = 5000
    OnTimer = ShowMinLegendTimerTimer
  end
  object LenghtControl: TLabel
    Left = 16
    Top = 616
    Width = 67
    Height = 13
    Caption = 'LenghtControl'
    Visible = False
  end
  object MainMenu1: TAdvMainMenu
    object MMSys: TMenuItem
      Caption = 'Система'
      Checked = True
      OnClick = MMSysClick
      object MMShortTableVisible: TMenuItem
        Caption = 'Учет'
        Checked = True
        OnClick = MMShortTableVisibleClick
      end
      object MMFullTableVisible: TMenuItem
        Caption = 'Подробная таблица'
        OnClick = MMFullTableVisibleClick
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object MMArchive: TMenuItem
        Caption = 'Работа с архивом'
        Enabled = False
        OnClick = MMArchiveClick
      end
      object N3: TMenuItem
        Caption = 'Работа с журналом событий БО'
        Enabled = False
        OnClick = N3Click
      end
      object MMRSMonitor: TMenuItem
        Caption = 'Мониторинг линии связи'
        OnClick = MMRSMonitorClick
      end
      object N15: TMenuItem
        Caption = '-'
      end
      object MMBOActive: TMenuItem
        Caption = 'БО активен'
        Checked = True
        OnClick = MMBOActiveClick
      end
      object MMQerryReg: TMenuItem
        Caption = 'Режим запроса информации'
        OnClick = MMQerryRegClick
      end
      object N2: TMenuItem
        Caption = '-'
      end
      object MMAutoDefineAdrBO: TMenuItem
        Caption = 'Автоматическое определение адреса БО'
        Checked = True
        OnClick = MMAutoDefineAdrBOClick
      end
      object N4: TMenuItem
        Caption = '-'
      end
      object MMExit: TMenuItem
        Caption = 'Выход'
        OnClick = MMExitClick
      end
    end
    object N9: TMenuItem
      Caption = 'Настройка'
      object MMTerminal: TMenuItem
        Caption = 'Терминал'
        OnClick = MMTerminalClick
      end
      object N18: TMenuItem
        Caption = '-'
      end
      object MMAdrBO: TMenuItem
        Caption = 'Адрес БО (для ПЭВМ)'
        OnClick = MMAdrBOClick
      end
      object MMChangeAdrBO: TMenuItem
        Caption = 'Смена адреса БО '
        OnClick = MMChangeAdrBOClick
      end
      object MMRelaySettings: TMenuItem
        Caption = 'Натройка выходов РЕЛЕ'
        OnClick = MMRelaySettingsClick
      end
      object MMConnstBO: TMenuItem
        Caption = 'Константы БО'
        OnClick = MMConnstBOClick
      end
      object MMTarTab: TMenuItem
        Caption = 'Градуировочные таблицы'
        OnClick = MMTarTabClick
      end
      object MMDateTime: TMenuItem
        Caption = 'Дата и время'
        OnClick = MMDateTimeClick
      end
      object N23: TMenuItem
        Caption = '-'
      end
      object MMConstSens: TMenuItem
        Caption = 'Константы датчиков'
        OnClick = MMConstSensClick
      end
      object N5: TMenuItem
        Caption = '-'
      end
      object N6: TMenuItem
        Caption = 'Резервная копия констант в БО'
        Enabled = False
        OnClick = N6Click
      end
    end
    object N10: TMenuItem
      Caption = 'Команды'
      object mmCMD50GetStatusBO: TMenuItem
        Caption = '#50 Запрос состояния БО'
        OnClick = mmCMD50GetStatusBOClick
      end
      object MMStartMes: TMenuItem
        Caption = '#51 Начать измерения'
        OnClick = MMStartMesClick
      end
      object MMStopMes: TMenuItem
        Caption = '#51 Прекратить измерения'
        OnClick = MMStopMesClick
      end
      object MMActiveRegOn: TMenuItem
        Caption = '#76 Вкл активный режим'
        OnClick = MMActiveRegOnClick
      end
      object MMActiveRegOff: TMenuItem
        Caption = '#76 Выкл активный режим'
        OnClick = MMActiveRegOffClick
      end
      object MMBOInfo: TMenuItem
        Caption = '#81 Информация о БО'
        OnClick = MMBOInfoClick
      end
      object N7: TMenuItem
        Caption = '-'
      end
      object N721: TMenuItem
        Caption = '#72 Сброс контроллера'
        OnClick = N721Click
      end
    end
    object N8: TMenuItem
      Caption = 'Прямое подключение датчиков'
      Enabled = False
      object MMInitATM168: TMenuItem
        Caption = 'Инициализация'
        OnClick = MMInitATM168Click
      end
      object MMLoader168: TMenuItem
        Caption = 'Режим загрузчика'
        OnClick = MMLoader168Click
      end
      object MMUARTOFF168: TMenuItem
        Caption = 'Выкл UART'
        OnClick = MMUARTOFF168Click
      end
    end
  end
  object ImageList1: TImageList
    Bitmap = {
      89504E470D0A1A0A0000000D4948445200000040000000100806000000A6E779
      29000002064944415478DAE5974128046114C7670F9B500E2249E34461B34944
      94222BBB4ACBC14A516A3772DBE5227B71502E7BA1D0BA282E12110E7252A294
      837250E4E2E0E6B6D99AF2F93F3D1A9BD6ACB7B498FAD577D8DF9B796FDEBCEF
      5B4DFB0357E94AAD1DF4810018004D2047FB2F1792F50295401CEC010FF8F305
      C806A360044C8028B83615E31854647A122E6E611F70009BD407CDE0908B1003
      DD999A7C1E784A68E15B100259521F0C8347606472117AB98527C10E7FC394C8
      252893FAA09D8B10FB96CF01419DC04F1506F9521F1483554EE2FEB32258F1B9
      135E6742DA0B70963081E76838497D30657A935952DF34133CE92E401D4FE259
      7067AA74B6D437BDC990D4E7C148EBBD7701BC07837AEBB6D75DBED2A07FA500
      661FC173C12EDF684EEA733BC779B0D9A43E6F91F1B7C3D2C849283879316D8C
      9E8EABFAF50EA370A132984AF21FF9FC10777CA37CA9CF838D1272487D3E27D0
      BA4973EFFBF4F1F3B0B1F1B0A52237F3CAB3DFAF8A96AA8C82850A4B9D90CCE7
      7654C9B61EAB3E4F775AFBA43E1F96683DA0356E74BA878EC6D4CC554485CEC3
      AA79B34BA1820A01DC560A90CCE76F926EE497FABCC5D13A20F5DFC5D2976BF4
      EAB516A36DA74721982A893A49B6DC01C97C1E4C349D9D529FF7793AECB8A4BE
      A9307D2F41F0E360E1622549AF724A33E0A77C3AF1A5C3E79D81FE40D9CD4174
      6A1BAB6FFE8387F895FE33BDD59F417799D2B10000000049454E44AE426082}
  end
  object RSTimer: TTimer
    Enabled = False
    Interval = 1
    OnTimer = RSTimerTimer
  end
  object GetRSListTimer: TTimer
    Enabled = False
    Interval = 1
    OnTimer = GetRSListTimerTimer
  end
  object WaitAnsewerTimer: TTimer
    Enabled = False
    Interval = 4000
    OnTimer = WaitAnsewerTimerTimer
  end
  object TXBarTimer: TTimer
    Enabled = False
    Interval = 100
    OnTimer = TXBarTimerTimer
  end
  object RXBarTimer: TTimer
    Enabled = False
    Interval = 100
    OnTimer = RXBarTimerTimer
  end
  object CRCFailedTimer: TTimer
    Enabled = False
    Interval = 500
    OnTimer = CRCFailedTimerTimer
  end
  object CheckRSConnectOnStartProg: TTimer
    Interval = 1000
    OnTimer = CheckRSConnectOnStartProgTimer
  end
  object RestoreTimer: TTimer
    Interval = 500
    OnTimer = RestoreTimerTimer
  end
  object FlagIcon: TImage
    Left = 8
    Top = 610
    Width = 10
    Height = 12
    AutoSize = True
    Visible = False
    Picture.Data = {
        07544269746D6170B6010000424DB60100000000000036000000280000000A00
        00000C000000010018000000000080010000130B0000130B0000000000000000
        0000FFFFFF404040FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
        0000FFFFFF404040FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
        0000FFFFFF404040FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
        0000FFFFFF404040FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
        0000FFFFFF404040FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
        0000FFFFFF4040400A0A960A0A960A0A960A0A960A0A96FFFFFFFFFFFFFFFFFF
        0000FFFFFF4040401E1EDC1E1EDC1E1EDC1E1EDC1E1EDC0A0A96FFFFFFFFFFFF
        0000FFFFFF4040401E1EDC1E1EDC1E1EDC1E1EDC1E1EDC1E1EDC0A0A96FFFFFF
        0000FFFFFF4040401E1EDC1E1EDC1E1EDC1E1EDC1E1EDC1E1EDC0A0A96FFFFFF
        0000FFFFFF4040401E1EDC1E1EDC1E1EDC1E1EDC1E1EDC0A0A96FFFFFFFFFFFF
        0000FFFFFF4040400A0A960A0A960A0A960A0A960A0A96FFFFFFFFFFFFFFFFFF
        0000FFFFFF404040FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
        0000}
  end
  object QerryTimer: TTimer
    Enabled = False
    Interval = 4500
    OnTimer = QerryTimerTimer
  end
  object NoDataChannel1Timer: TTimer
    OnTimer = NoDataChannel1TimerTimer
  end
  object NoDataChannel2Timer: TTimer
    OnTimer = NoDataChannel2TimerTimer
  end
  object NoDataChannel3Timer: TTimer
    OnTimer = NoDataChannel3TimerTimer
  end
  object NoDataChannel4Timer: TTimer
    OnTimer = NoDataChannel4TimerTimer
  end
  object NoDataChannel5Timer: TTimer
    OnTimer = NoDataChannel5TimerTimer
  end
  object NoDataChannel6Timer: TTimer
    OnTimer = NoDataChannel6TimerTimer
  end
  object NoDataChannel7Timer: TTimer
    OnTimer = NoDataChannel7TimerTimer
  end
  object NoDataChannel8Timer: TTimer
    OnTimer = NoDataChannel8TimerTimer
  end
  object MainTableClearTimer: TTimer
    Interval = 3000
    OnTimer = MainTableClearTimerTimer
  end
end
